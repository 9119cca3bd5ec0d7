#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
}

// Keeps a sign in the world (the distance plate over the team) at one height on
// screen however near or far the camera is, and below a line near the top of the
// screen so that it never covers the panels there. Runs after the sign's owner
// has placed it: it starts each frame from the placement the sign was built with.
class ScreenSizeFit : public engine::Component {
public:
    // The sign's height on screen, as a share of the screen's height.
    float screenHeight = 0.075f;
    // The sign's height at scale one, in its own units.
    float worldHeight = 1.0f;
    // The sign's top stays below this height on screen (0 bottom, 1 top).
    float topLimit = 0.74f;

    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Camera> m_camera;
    engine::Vec3 m_basePosition{0.0f};
};
