#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A soft dark patch on the ground under an object (an animal, the car, a prop),
// drawn by the renderer where the object stands. Its size is in the object's
// own x (width) and z (length) before the object's scale.
class ContactShadow : public Component {
public:
    Vec2 size{1.0f, 1.0f};
    // Middle of the patch in the object's own x and z.
    Vec2 center{0.0f, 0.0f};
    // Darkness at the middle, 0..1.
    float strength = 0.45f;
    // Height of the ground under the object, in world metres.
    float groundHeight = 0.0f;
    // Above the ground by this many object-scaled metres the patch has faded out.
    float fadeHeight = 3.0f;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    int worldSlot_ = -1;
};

}  // namespace engine
