/*
 * Lists renderers for drawing and manages two parallel material lists, the shared ones and this
 * renderer's instances. Enabling adds the renderer to RenderWorld and disabling takes it out, with
 * worldSlot_ holding its index in between. Setting shared materials empties the instance slots;
 * material() and materials() fill them by cloning on demand, while DrawMaterial() prefers an
 * instance but never creates one.
 */
#include "engine/graphics/Renderer.h"

#include <utility>

#include "engine/Runtime.h"
#include "engine/graphics/RenderWorld.h"

namespace engine {

// ---- render world ------------------------------------------------------------------

RenderWorld::RenderWorld(Runtime& /*runtime*/) {
    renderers_.reserve(256);
    lights_.reserve(8);
}

// ---- renderer --------------------------------------------------------------------

void Renderer::OnEnable() {
    if (Runtime* rt = Runtime::Current()) {
        RenderWorld& world = rt->GetService<RenderWorld>();
        RenderWorld::Add(world.renderers_, this, worldSlot_);
    }
}

// With no runtime or no RenderWorld there is no list to leave, and worldSlot_ keeps its value.
void Renderer::OnDisable() {
    if (Runtime* rt = Runtime::Current()) {
        if (RenderWorld* world = rt->FindService<RenderWorld>()) {
            RenderWorld::Remove(world->renderers_, this, worldSlot_);
        }
    }
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    // Static because a reference is returned, which must stay valid after the call even without
    // materials.
    static const std::shared_ptr<Material> none;
    return shared_.empty() ? none : shared_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    shared_.clear();
    shared_.push_back(std::move(material));
    instances_.assign(1, nullptr);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    shared_ = std::move(materials);
    instances_.assign(shared_.size(), nullptr);
}

const std::shared_ptr<Material>& Renderer::material() {
    if (shared_.empty()) {
        // The null entry gives materials() one slot to fill with a default material;
        // materialCount() is 1 from then on.
        shared_.push_back(nullptr);
        instances_.assign(1, nullptr);
    }
    return materials().front();
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    instances_.resize(shared_.size());
    for (std::size_t i = 0; i < shared_.size(); ++i) {
        if (instances_[i]) {
            continue;
        }
        if (shared_[i]) {
            instances_[i] = shared_[i]->Clone();
            instances_[i]->SetName(shared_[i]->name() + " (Instance)");
        } else {
            instances_[i] = std::make_shared<Material>();
        }
    }
    return instances_;
}

bool Renderer::HasMaterialInstance(int slot) const {
    return slot >= 0 && slot < static_cast<int>(instances_.size()) &&
           instances_[static_cast<std::size_t>(slot)] != nullptr;
}

const Material* Renderer::DrawMaterial(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(shared_.size())) {
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(slot);
    if (i < instances_.size() && instances_[i]) {
        return instances_[i].get();
    }
    return shared_[i].get();
}

}  // namespace engine
