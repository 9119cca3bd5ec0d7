/*
 * Builds scene objects with their transform and carries changes of activity down the transform
 * tree. Both factories go through Attach, which wakes a component at once on an active object and
 * otherwise leaves it to the first Activate. SetActive compares the effective state before and
 * after, and calls PropagateActive only when it changed; the object itself is handled first and
 * its children after. The current Runtime does the actual enabling, disabling and stopping of
 * routines.
 */
#include "engine/GameObject.h"

#include <deque>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Runtime* rt = Runtime::Current();
    if (rt == nullptr) {
        LogError("GameObject::Create: no runtime is running");
        return nullptr;
    }
    Scene& scene = parent != nullptr && parent->gameObject()->scene() != nullptr
                       ? *parent->gameObject()->scene()
                       : rt->activeScene();
    GameObject* go = CreateIn(scene, std::move(name));
    if (parent != nullptr) {
        go->transform()->SetParent(parent, false);
    }
    return go;
}

GameObject* GameObject::CreateIn(Scene& scene, std::string name) {
    // One block for the object and its count: a big scene makes and frees tens of
    // thousands of them.
    auto go = std::make_shared<GameObject>(Key{});
    go->name_ = std::move(name);
    GameObject* raw = go.get();
    scene.Add(std::move(go));
    auto transform = std::make_shared<Transform>();
    // A transform has no per-frame work.
    transform->skippedPhases_ = 0xff;
    // Set before Attach, which can run Awake and walks up from transform_ to learn whether the
    // object is active.
    raw->transform_ = transform.get();
    raw->Attach(std::move(transform));
    return raw;
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
        if (!t->gameObject()->activeSelf_) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || !IsAlive()) {
        return;
    }
    // An object under an inactive parent gives false before and after, so switching its own flag
    // runs no hooks.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    const bool now = activeInHierarchy();
    if (was != now) {
        PropagateActive(now);
    }
}

void GameObject::PropagateActive(bool nowActive) {
    if (nowActive) {
        Activate();
    } else {
        Deactivate();
    }
    // Hooks may re-parent; walk a copy. One list per depth of the walk, kept
    // between calls, so taking a pooled object out allocates nothing in steady play.
    static std::deque<std::vector<Transform*>> copies;
    static std::size_t depth = 0;
    if (copies.size() <= depth) {
        // A deque keeps references to its elements valid when it grows at the end, so the lists of
        // outer levels survive a deeper call.
        copies.emplace_back();
    }
    std::vector<Transform*>& children = copies[depth];
    children.assign(transform_->children_.begin(), transform_->children_.end());
    ++depth;
    for (Transform* child : children) {
        GameObject* go = child->gameObject();
        // A child that is itself switched off was inactive before and stays so; one that a hook
        // moved elsewhere is skipped.
        if (go->activeSelf_ && go->IsAlive() && child->parent() == transform_) {
            go->PropagateActive(nowActive);
        }
    }
    --depth;
}

void GameObject::Activate() {
    Runtime* rt = Runtime::Current();
    // The size is read afresh each round, since Awake may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // A hook of an earlier component may have switched the object off.
        if (!activeInHierarchy()) {
            return;
        }
        if (!c->IsAlive()) {
            continue;
        }
        if (!c->awoken_) {
            // Marked first, so that a nested activation from within Awake does not run it again.
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && !c->live_ && activeInHierarchy() && rt != nullptr) {
            rt->EnableComponent(c);
        }
    }
}

void GameObject::Deactivate() {
    Runtime* rt = Runtime::Current();
    if (rt == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->live_) {
            rt->DisableComponent(c);
        }
        // Routines end with their object's activity.
        rt->routines().StopAll(c);
    }
}

Component* GameObject::Attach(std::shared_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    if (activeInHierarchy()) {
        c->awoken_ = true;
        c->Awake();
        Runtime* rt = Runtime::Current();
        if (c->enabled_ && !c->live_ && c->IsAlive() && activeInHierarchy() && rt != nullptr) {
            rt->EnableComponent(c);
        }
    }
    return c;
}

}  // namespace engine
