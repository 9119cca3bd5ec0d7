#pragma once
#include <cstdint>
#include <memory>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "framework/IEvent.h"
#include "framework/LogicNode.h"
#include "gameplay/CameraFraming.h"

namespace engine {
class Camera;
}
class StateMachine;
class CameraStartState;
class CameraGamingState;
class CameraFailState;
class CameraSuccessState;

// The follow root of the camera rig: follows a target at a fixed offset with
// per-axis critically damped smoothing and runs the camera's state machine.
// Its first child is the show point that each state animates; the main camera
// hangs below it.
class CameraCenter : public LogicNode {
public:
    enum class CameraStateDefs : std::int32_t {
        None = 0,
        Start = 1,
        Gaming = 2,
        Fail = 3,
        Success = 4
    };

    // The live rig; a second one does not take over while the first lives.
    static inline engine::Ref<CameraCenter> Instance;

    bool freazeX = false;
    bool freazeY = false;
    bool freazeZ = false;
    float smoothTimeX = 0.3f;
    float smoothTimeY = 0.3f;
    float smoothTimeZ = 0.3f;
    float xVelocity = 0.0f;
    float yVelocity = 0.0f;
    float zVelocity = 0.0f;
    engine::Ref<engine::Transform> m_tFollowTarget;
    engine::Vec3 m_vOffset{0.0f};
    engine::Vec3 m_vOldPosition{0.0f};
    bool m_bIsEnable = true;
    engine::Ref<engine::Transform> CameraShowPoint;
    engine::Ref<engine::Camera> MainCamera;
    std::shared_ptr<StateMachine> CameraStateMachine;

    CameraCenter();
    ~CameraCenter() override;

    void Awake() override;
    void OnDestroy() override;

    bool Enable() const { return m_bIsEnable; }
    void SetEnable(bool value) { m_bIsEnable = value; }
    engine::Transform* CameraShow() const { return CameraShowPoint.Get(); }

    void Initialization(engine::Transform* followed);
    void CameraSwichAction(CameraStateDefs def, const ParamList& values = nullptr);
    void PullCamera(float curValue, const engine::Vec3& posOffset);
    // The run framing shifted by `posOffset` as it will stand once the rig has
    // settled on its target, for working out how far to pull.
    CameraFraming::View RunView(const engine::Vec3& posOffset) const;
    void CameraShake(float ratio);
    void ResetTarget(engine::Transform* target) { m_tFollowTarget = target; }
    engine::Vec3 GetCameraOffset() const { return m_vOffset; }
    void SetCameraOffset(const engine::Vec3& offset) { m_vOffset = offset; }
    void FreazeFollow(bool enableX, bool enableY, bool enableZ);
    void SmoothTimeXYZ(float smoothX, float smoothY, float smoothZ);
    void UpdateCameraFollow();

    // One critically damped step from current towards goal (unlimited speed); never
    // passes the goal.
    static float SmoothDamp(float current, float goal, float& velocity, float smoothTime,
                            float deltaTime);

    CameraStateDefs CurrentState() const;
    CameraGamingState* GamingState() const { return m_gamingState.get(); }

private:
    std::unique_ptr<CameraStartState> m_startState;
    std::unique_ptr<CameraGamingState> m_gamingState;
    std::unique_ptr<CameraFailState> m_failState;
    std::unique_ptr<CameraSuccessState> m_successState;
};
