/*
 * Declares the opening camera state, which acts once on entry and leaves its per-frame hooks
 * empty.
 */
#pragma once
#include <cstdint>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "framework/IState.h"

class CameraCenter;

// The first framing, held until the player starts; the rig does not follow.
class CameraStartState : public IState {
public:
    explicit CameraStartState(CameraCenter* center);

    engine::Ref<CameraCenter> center;
    // Copied from the center's CameraShowPoint at construction, so a later change there is not
    // seen here.
    engine::Ref<engine::Transform> showPoint;
    // Local to the show point's parent, as is the angle below.
    engine::Vec3 startPosition{9.3f, 3.54f, -5.35f};
    engine::Vec3 startAngle{30.0f, -90.0f, 0.0f};

    std::int32_t GetStateID() override;
    void OnEnter(StateMachine* stateMachine, IState* prevState,
                 const ParamList& paramArray) override;
    void OnExit(IState* nextState, const ParamList& paramArray) override;
    void OnUpdate() override {}
    void OnFixedUpdate() override {}
    void OnLateUpdate() override {}
};
