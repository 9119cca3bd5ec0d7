/*
 * Copies the main camera's world rotation in LateUpdate, so the object lies parallel to the view
 * instead of aiming at the camera's position.
 */
#include "gameplay/FaceToCamera.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"

void FaceToCamera::LateUpdate() {
    engine::Camera* cam = m_camera.Get();
    if (cam == nullptr || !cam->isActiveAndEnabled()) {
        cam = engine::Camera::Main();
        m_camera = cam;
    }
    if (cam != nullptr) {
        transform()->SetEulerAngles(cam->transform()->eulerAngles());
    }
}
