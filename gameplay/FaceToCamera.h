#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
}

// A billboard: keeps its object turned like the main camera.
class FaceToCamera : public engine::Component {
public:
    void LateUpdate() override;

private:
    // Looked up again only when it goes away, not every frame.
    engine::Ref<engine::Camera> m_camera;
};
