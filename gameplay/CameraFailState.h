#pragma once
#include <cstdint>

#include "engine/Ref.h"
#include "engine/Transform.h"
#include "framework/IState.h"

class CameraCenter;

// Holds still: neither the rig nor the show point moves.
class CameraFailState : public IState {
public:
    explicit CameraFailState(CameraCenter* center);

    engine::Ref<CameraCenter> center;
    engine::Ref<engine::Transform> showPoint;

    std::int32_t GetStateID() override;
    void OnEnter(StateMachine* /*stateMachine*/, IState* /*prevState*/,
                 const ParamList& /*paramArray*/) override {}
    void OnExit(IState* /*nextState*/, const ParamList& /*paramArray*/) override {}
    void OnUpdate() override {}
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}
};
