#pragma once
#include <cstdint>
#include <string_view>

#include "engine/Component.h"

namespace engine {

// Which part of an animal a joint is.
enum class JointKind : std::uint8_t {
    None,
    FrontLeftLeg,
    FrontRightLeg,
    BackLeftLeg,
    BackRightLeg,
    Head,
    Tail
};

// The kind a joint of the animal models' naming is: "Leg_FL", "Leg_FR", "Leg_BL",
// "Leg_BR" (two-legged animals have "Leg_L" and "Leg_R", which swing like the
// front pair), "Head" and "Tail"; None for any other name.
JointKind ClassifyJoint(std::string_view name);

// Marks a joint directly under an animated model that the renderer swings from
// the animator's state for drawing only; the scene keeps its own pose. Models put
// it on their joints when they are built.
class SwingJoint : public Component {
public:
    JointKind kind = JointKind::None;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    int worldSlot_ = -1;
};

}  // namespace engine
