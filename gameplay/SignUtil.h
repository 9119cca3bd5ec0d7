#pragma once
#include "engine/Color.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
}

// Drops a marker into the scene, for seeing where something is.
class SignUtil {
public:
    // A sphere at world `position` with local scale `scale`, tinted `color`, seen
    // but never hit. The caller owns it.
    static engine::GameObject* ShowSign(const engine::Vec3& position, const engine::Vec3& scale,
                                        const engine::Color& color);
};
