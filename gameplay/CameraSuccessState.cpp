/*
 * Takes an optional callback and position from the entry arguments, passes them with a fixed angle
 * to CameraAction on the show point, and has the center update its follow in each late update.
 */
#include "gameplay/CameraSuccessState.h"

#include <any>

#include "framework/CallBack.h"
#include "framework/ComUtil.h"
#include "gameplay/CameraAction.h"
#include "gameplay/CameraCenter.h"

CameraSuccessState::CameraSuccessState(CameraCenter* owner)
    : center(owner), showPoint(owner != nullptr ? owner->CameraShowPoint.Get() : nullptr) {}

std::int32_t CameraSuccessState::GetStateID() {
    return static_cast<std::int32_t>(CameraCenter::CameraStateDefs::Success);
}

void CameraSuccessState::OnEnter(StateMachine* /*stateMachine*/, IState* /*prevState*/,
                                 const ParamList& paramArray) {
    CallBack callBack;
    // Reset first, so a position given on an earlier entry does not carry over to one that brings
    // none.
    successPos = kDefaultSuccessPos;
    if (paramArray) {
        if (paramArray->size() > 0) {
            // The pointer form of any_cast yields null on another type instead of throwing, so
            // such an argument leaves the callback empty.
            if (const auto* cb = std::any_cast<CallBack>(&(*paramArray)[0])) {
                callBack = *cb;
            }
        }
        if (paramArray->size() > 1) {
            if (const auto* pos = std::any_cast<engine::Vec3>(&(*paramArray)[1])) {
                successPos = *pos;
            }
        }
    }
    engine::Transform* show = showPoint.Get();
    if (show == nullptr) {
        return;
    }
    if (CameraAction* action = ComUtil::GetOrAddComponent<CameraAction>(show)) {
        action->ShowCameraAniamtion(successPos, successAngle, 0.5f, 0.0f, std::move(callBack));
    }
}

void CameraSuccessState::OnLateUpdate() {
    if (CameraCenter* owner = center.Get()) {
        owner->UpdateCameraFollow();
    }
}
