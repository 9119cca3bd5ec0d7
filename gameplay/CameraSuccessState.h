#pragma once
#include <cstdint>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "framework/IState.h"

class CameraCenter;

// Turns to the finish framing while the rig keeps following the team.
class CameraSuccessState : public IState {
public:
    explicit CameraSuccessState(CameraCenter* center);

    static constexpr engine::Vec3 kDefaultSuccessPos{0.0f, -1.5f, 3.0f};

    engine::Ref<CameraCenter> center;
    engine::Ref<engine::Transform> showPoint;
    engine::Vec3 successPos = kDefaultSuccessPos;
    engine::Vec3 successAngle{0.0f, -180.0f, 0.0f};

    std::int32_t GetStateID() override;
    // Arguments: [0] a CallBack run once the framing is reached, or none;
    // [1] the framing's local position (an engine::Vec3).
    void OnEnter(StateMachine* stateMachine, IState* prevState,
                 const ParamList& paramArray) override;
    void OnExit(IState* /*nextState*/, const ParamList& /*paramArray*/) override {}
    void OnUpdate() override {}
    void OnFixedUpdate() override {}
    void OnLateUpdate() override;
};
