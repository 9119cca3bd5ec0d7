#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// Hides a tall part of a runway item while it stands between the main camera and
// the team the camera rig follows. The run camera looks back at the team from
// ahead of it, so a finish arch would otherwise fill the screen, seen from behind,
// for the last metres before the line.
class ClearViewToTeam : public engine::Component {
public:
    // The part to hide; it shows again once the team has passed it or the camera
    // is back on the team's side.
    engine::Ref<engine::GameObject> blocker;

    void LateUpdate() override;

private:
    engine::Ref<engine::Camera> m_camera;
};
