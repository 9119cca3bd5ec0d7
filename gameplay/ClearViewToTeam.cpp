#include "gameplay/ClearViewToTeam.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "gameplay/CameraCenter.h"

void ClearViewToTeam::LateUpdate() {
    engine::GameObject* part = blocker.Get();
    if (part == nullptr) {
        return;
    }
    engine::Camera* cam = m_camera.Get();
    if (cam == nullptr || !cam->isActiveAndEnabled()) {
        cam = engine::Camera::Main();
        m_camera = cam;
    }
    const CameraCenter* rig = CameraCenter::Instance.Get();
    const engine::Transform* team = rig != nullptr ? rig->m_tFollowTarget.Get() : nullptr;
    bool between = false;
    if (cam != nullptr && team != nullptr) {
        // The runway runs along +z: the part is in the way when the camera and the
        // team are on opposite sides of it.
        const float at = transform()->position().z;
        const float camZ = cam->transform()->position().z;
        const float teamZ = team->position().z;
        between = (camZ > at) != (teamZ > at);
    }
    if (part->activeSelf() == between) {
        part->SetActive(!between);
    }
}
