#include "gameplay/ScreenSizeFit.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"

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
    const float top = 0.5f + 0.5f * local.y / halfH + 0.5f * screenHeight;
    if (top > topLimit) {
        t->SetPosition(at - cam->transform()->up() * ((top - topLimit) * 2.0f * halfH));
    }
}
