#pragma once
#include <cstdint>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "framework/CallBack.h"
#include "framework/IState.h"

class CameraCenter;
class CameraAction;

// The run framing: a short sweep from the start framing, then following the team.
class CameraGamingState : public IState {
public:
    explicit CameraGamingState(CameraCenter* center);

    engine::Ref<CameraCenter> center;
    engine::Ref<engine::Transform> showPoint;
    engine::Ref<CameraAction> cameraAction;
    engine::Vec3 gamingPosition{2.65f, 0.0f, 0.3f};
    engine::Vec3 gamingAngle{16.3f, -150.0f, 0.0f};

    // Where the sweep passes on its way to the run framing.
    static constexpr engine::Vec3 kSweepPosition{8.18f, 2.52f, 0.53f};
    static constexpr engine::Vec3 kSweepAngle{23.865f, -116.87f, 0.0f};

    std::int32_t GetStateID() override;
    // Arguments: [0] a CallBack run once the run framing is reached, or none.
    void OnEnter(StateMachine* stateMachine, IState* prevState,
                 const ParamList& paramArray) override;
    void OnExit(IState* nextState, const ParamList& paramArray) override;
    void OnUpdate() override {}
    void OnFixedUpdate() override {}
    void OnLateUpdate() override;

    // Moves the run framing back along the view by `offset` (and a fifth of it left
    // and up), shifted by `posOffset`. Always measured from gamingPosition.
    void PushOrPullCamera(float offset, const engine::Vec3& posOffset);

private:
    void OnSweepDone();
    void OnSettled();

    CallBack m_enterCallBack;
};
