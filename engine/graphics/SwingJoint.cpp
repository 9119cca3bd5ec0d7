/*
 * Keeps enabled swing joints listed in RenderWorld, with worldSlot_ as each one's index there, and
 * maps joint names to a kind. ClassifyJoint depends on the name alone and sets no joint's kind
 * itself.
 */
#include "engine/graphics/SwingJoint.h"

#include "engine/Runtime.h"
#include "engine/graphics/RenderWorld.h"

namespace engine {

void SwingJoint::OnEnable() {
    if (Runtime* rt = Runtime::Current()) {
        RenderWorld& world = rt->GetService<RenderWorld>();
        RenderWorld::Add(world.joints_, this, worldSlot_);
    }
}

void SwingJoint::OnDisable() {
    if (Runtime* rt = Runtime::Current()) {
        if (RenderWorld* world = rt->FindService<RenderWorld>()) {
            RenderWorld::Remove(world->joints_, this, worldSlot_);
        }
    }
}

JointKind ClassifyJoint(std::string_view name) {
    if (name == "Head") {
        return JointKind::Head;
    }
    if (name == "Tail") {
        return JointKind::Tail;
    }
    if (!name.starts_with("Leg_")) {
        return JointKind::None;
    }
    // Drops the four characters of the prefix: "Leg_BL" leaves "BL", and a bare "Leg_" leaves an
    // empty side that ends as None.
    const std::string_view side = name.substr(4);
    if (side == "FL" || side == "L") {
        return JointKind::FrontLeftLeg;
    }
    if (side == "FR" || side == "R") {
        return JointKind::FrontRightLeg;
    }
    if (side == "BL") {
        return JointKind::BackLeftLeg;
    }
    if (side == "BR") {
        return JointKind::BackRightLeg;
    }
    return JointKind::None;
}

}  // namespace engine
