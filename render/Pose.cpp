#include "render/Pose.h"

#include <cmath>

namespace render {

float LegAmplitude(std::string_view state) {
    if (state == "Run") {
        return 38.0f;
    }
    if (state == "Move") {
        return 26.0f;
    }
    return 0.0f;
}

engine::Quat JointSwing(JointKind joint, std::string_view state, float phase) {
    const float amplitude = LegAmplitude(state);
    if (joint == JointKind::None || amplitude == 0.0f) {
        return engine::QuatIdentity();
    }
    // Two strides per clip pass reads as a brisk trot at the clips' one second.
    const float wave = std::sin(phase * 4.0f * glm::pi<float>());
    float pitch = 0.0f;
    float yaw = 0.0f;
    switch (joint) {
        case JointKind::FrontLeftLeg:
        case JointKind::BackRightLeg:
            pitch = amplitude * wave;
            break;
        case JointKind::FrontRightLeg:
        case JointKind::BackLeftLeg:
            pitch = -amplitude * wave;
            break;
        case JointKind::Head:
            // The head nods twice a stride, a little behind the legs.
            pitch = 0.2f * amplitude * std::sin(phase * 8.0f * glm::pi<float>() - 0.6f);
            break;
        case JointKind::Tail:
            yaw = 0.6f * amplitude * wave;
            break;
        case JointKind::None:
            break;
    }
    return engine::QuatFromEuler({pitch, yaw, 0.0f});
}

}  // namespace render
