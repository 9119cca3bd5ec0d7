#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "framework/CallBack.h"

// Animates the camera show point between framings (local position and angles).
// Each animation starts from the previous one's target, not from where the show
// point happens to be, so an interrupted move is picked up from its end point.
class CameraAction : public engine::Component {
public:
    engine::Vec3 m_vLastPosition{0.0f};
    engine::Vec3 m_vLastAngleXYZ{0.0f};
    bool m_bIsInit = false;

    void Initialization(const engine::Vec3& curLocalPosition, const engine::Vec3& curAngleXYZ);
    // Keeps the last angles.
    void ShowCameraAniamtion(const engine::Vec3& targetLocalPosition, float duration, float delay,
                             CallBack callBack = nullptr);
    void ShowCameraAniamtion(const engine::Vec3& targetLocalPosition,
                             const engine::Vec3& targetAngleXYZ, float duration, float delay,
                             CallBack callBack = nullptr);

    engine::Routine ShowCameraAnimation(engine::Vec3 startPos, engine::Vec3 startAngle,
                                        engine::Vec3 targetPos, engine::Vec3 targetAngle,
                                        float duration, float delay, CallBack callBack);
};
