#pragma once
#include <memory>

namespace engine {

// The make-up of a rope: how many particles, how long at rest, how thick.
// Plain data, shared by every rope built from it.
struct RopeShape {
    int particleCount = 16;
    // Metres from the first particle to the last along the rope at rest.
    float restLength = 4.0f;
    // Metres across; particles keep half of it above the ground.
    float thickness = 0.05f;
    // Share of each distance error corrected per solver iteration, in (0, 1].
    float stiffness = 1.0f;

    float SegmentLength() const {
        return particleCount > 1 ? restLength / static_cast<float>(particleCount - 1) : 0.0f;
    }

    // Refuses (with an error, returning none) fewer than two particles, a length or
    // thickness that is not positive, or a stiffness outside (0, 1].
    static std::shared_ptr<RopeShape> Make(int particleCount, float restLength,
                                           float thickness = 0.05f, float stiffness = 1.0f);
};

}  // namespace engine
