#include "gameplay/ScreenSizeFit.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "gameplay/CameraFraming.h"

void ScreenSizeFit::Start() {
    m_basePosition = transform()->localPosition();
}

void ScreenSizeFit::LateUpdate() {
    engine::Camera* cam = m_camera.Get();
    if (cam == nullptr || !cam->isActiveAndEnabled()) {
        cam = engine::Camera::Main();
        m_camera = cam;
    }
    engine::Transform* t = transform();
    t->SetLocalPosition(m_basePosition);
    if (cam == nullptr || worldHeight <= 0.0f) {
        return;
    }
    const engine::Vec3 at = t->position();
    const engine::Vec3 local = cam->WorldToCameraPoint(at);
    if (local.z <= cam->nearClipPlane()) {
        return;
    }
    // Half the height the camera sees at the sign's depth.
    const float halfH = std::tan(glm::radians(cam->fieldOfView()) * 0.5f) * local.z;
    const engine::Transform* parent = t->parent();
    const float parentScale = parent != nullptr ? parent->lossyScale().y : 1.0f;
    if (parentScale <= 0.0f) {
        return;
    }
    t->SetLocalScale(engine::Vec3(screenHeight * 2.0f * halfH / (worldHeight * parentScale)));
    const float limit = topLimit > 0.0f ? topLimit
                                        : CameraFraming::PanelsBottom(engine::Screen::Width(),
                                                                      engine::Screen::Height());
    // The sign's top on that line: a steady band under the panels, which the run
    // framing keeps the team below, so the sign never covers a head.
    const float top = 0.5f + 0.5f * local.y / halfH + 0.5f * screenHeight;
    engine::Vec3 shift = -cam->transform()->up() * ((top - limit) * 2.0f * halfH);
    const float halfW = halfH * cam->aspect();
    if (worldWidth > 0.0f && halfW > 0.0f) {
        // Half the sign's width as a share of the screen's width.
        const float half = 0.5f * screenHeight * (worldWidth / worldHeight) * halfH / halfW;
        const float x = 0.5f + 0.5f * local.x / halfW;
        const float lo = sideMargin + half;
        const float hi = 1.0f - sideMargin - half;
        // Wider than the screen: centred.
        const float kept = lo > hi ? 0.5f : std::clamp(x, lo, hi);
        shift += cam->transform()->right() * ((kept - x) * 2.0f * halfW);
    }
    if (shift != engine::Vec3(0.0f)) {
        t->SetPosition(at + shift);
    }
}
