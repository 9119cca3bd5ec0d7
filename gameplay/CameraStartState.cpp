/*
 * Puts the camera's show point at the fixed opening pose when the state is entered, then hands
 * CameraAction the same pose to start from, so the two agree.
 */
#include "gameplay/CameraStartState.h"

#include "framework/ComUtil.h"
#include "gameplay/CameraAction.h"
#include "gameplay/CameraCenter.h"

CameraStartState::CameraStartState(CameraCenter* owner)
    : center(owner), showPoint(owner != nullptr ? owner->CameraShowPoint.Get() : nullptr) {}

std::int32_t CameraStartState::GetStateID() {
    return static_cast<std::int32_t>(CameraCenter::CameraStateDefs::Start);
}

void CameraStartState::OnEnter(StateMachine* /*stateMachine*/, IState* /*prevState*/,
                               const ParamList& /*paramArray*/) {
    engine::Transform* show = showPoint.Get();
    // The point was read from the owner once, in the constructor; a null owner leaves nothing to
    // place.
    if (show == nullptr) {
        return;
    }
    show->SetLocalPosition(startPosition);
    show->SetLocalEulerAngles(startAngle);
    if (CameraAction* action = ComUtil::GetOrAddComponent<CameraAction>(show)) {
        action->Initialization(startPosition, startAngle);
    }
}

void CameraStartState::OnExit(IState* /*nextState*/, const ParamList& /*paramArray*/) {}
