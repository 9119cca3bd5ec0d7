/*
 * Builds rope shapes from checked numbers, so that a caller gets either a complete shape or null,
 * never one with adjusted values.
 */
#include "engine/rope/RopeShape.h"

#include <string>

#include "engine/Log.h"

namespace engine {

std::shared_ptr<RopeShape> RopeShape::Make(int particleCount, float restLength, float thickness,
                                           float stiffness) {
    if (particleCount < 2) {
        LogError("RopeShape::Make: a rope needs at least 2 particles, got " +
                 std::to_string(particleCount));
        return nullptr;
    }
    // The negated comparisons also refuse NaN, which would pass a plain test for values at or
    // below zero.
    if (!(restLength > 0.0f) || !(thickness > 0.0f)) {
        LogError("RopeShape::Make: length and thickness must be above zero");
        return nullptr;
    }
    // Zero is refused because the distance sweeps would then correct nothing.
    if (!(stiffness > 0.0f && stiffness <= 1.0f)) {
        LogError("RopeShape::Make: stiffness must be in (0, 1]");
        return nullptr;
    }
    auto shape = std::make_shared<RopeShape>();
    shape->particleCount = particleCount;
    shape->restLength = restLength;
    shape->thickness = thickness;
    shape->stiffness = stiffness;
    return shape;
}

}  // namespace engine
