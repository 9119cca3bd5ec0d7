#pragma once
#include <vector>

#include "engine/Color.h"

namespace engine {

class ContactShadow;
class Light;
class Renderer;
class SwingJoint;
class Runtime;

// What the renderer walks each frame (Runtime::GetService<RenderWorld>()): every
// renderer and light that is enabled on an active object, plus the scene-wide
// lighting. Components add themselves when enabled and leave when disabled, so a
// pointer here is always live.
class RenderWorld {
public:
    explicit RenderWorld(Runtime& runtime);
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    // In no particular order; the renderer sorts by material and distance itself.
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<SwingJoint*>& joints() const { return joints_; }
    const std::vector<ContactShadow*>& shadows() const { return shadows_; }

    Color ambientColor{0.45f, 0.45f, 0.5f, 1.0f};
    float ambientIntensity = 1.0f;
    // Distance fog towards the horizon's colour of the sky; the one default.
    bool fog = true;
    float fogStart = 70.0f;
    float fogEnd = 190.0f;

private:
    friend class Renderer;
    friend class Light;
    friend class SwingJoint;
    friend class ContactShadow;

    template <class T>
    static void Add(std::vector<T*>& list, T* item, int& slot);
    template <class T>
    static void Remove(std::vector<T*>& list, T* item, int& slot);

    std::vector<Renderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<SwingJoint*> joints_;
    std::vector<ContactShadow*> shadows_;
};

// Bodies need T complete; the components' own files instantiate them.
template <class T>
inline void RenderWorld::Add(std::vector<T*>& list, T* item, int& slot) {
    if (slot >= 0) {
        return;
    }
    slot = static_cast<int>(list.size());
    list.push_back(item);
}

template <class T>
inline void RenderWorld::Remove(std::vector<T*>& list, T* item, int& slot) {
    if (slot < 0 || slot >= static_cast<int>(list.size()) ||
        list[static_cast<std::size_t>(slot)] != item) {
        slot = -1;
        return;
    }
    // Swap with the last so removal costs the same however many there are.
    T* last = list.back();
    list[static_cast<std::size_t>(slot)] = last;
    last->worldSlot_ = slot;
    list.pop_back();
    slot = -1;
}

}  // namespace engine
