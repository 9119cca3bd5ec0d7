#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
}

// Keeps a sign in the world (the distance plate over the team) at one height on
// screen however near or far the camera is, with its top on a line near the top
// of the screen (just under the panels there), and inside the side edges.
// Runs after the sign's owner has placed it: it starts each frame from the
// placement the sign was built with.
class ScreenSizeFit : public engine::Component {
public:
    // The sign's height on screen, as a share of the screen's height.
    float screenHeight = 0.075f;
    // The sign's height at scale one, in its own units.
    float worldHeight = 1.0f;
    // The sign's width at scale one, in its own units; 0 leaves the sides alone.
    float worldWidth = 0.0f;
    // The sign's top stands at this height on screen (0 bottom, 1 top); 0 takes
    // the bottom of the top panels on the current screen.
    float topLimit = 0.0f;
    // What the sign keeps free at each side edge, as a share of the width.
    float sideMargin = 0.02f;

    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Camera> m_camera;
    engine::Vec3 m_basePosition{0.0f};
};
