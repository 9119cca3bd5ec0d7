/*
 * Brings the show point to the run framing in two chained animations and keeps the rig following
 * meanwhile. Entering starts the sweep, whose callback starts the settling move, whose callback
 * runs the one given on entry. Later pulls go through the same CameraAction, so each replaces
 * whatever animation is running.
 */
#include "gameplay/CameraGamingState.h"

#include <any>

#include "gameplay/CameraAction.h"
#include "gameplay/CameraCenter.h"

namespace {
CallBack CallBackAt(const ParamList& params, std::size_t index) {
    if (params && params->size() > index) {
        // The pointer form of any_cast yields null for another type instead of throwing, so a
        // wrong argument counts as no callback.
        if (const auto* cb = std::any_cast<CallBack>(&(*params)[index])) {
            return *cb;
        }
    }
    return {};
}
}  // namespace

CameraGamingState::CameraGamingState(CameraCenter* owner)
    : center(owner), showPoint(owner != nullptr ? owner->CameraShowPoint.Get() : nullptr) {}

std::int32_t CameraGamingState::GetStateID() {
    return static_cast<std::int32_t>(CameraCenter::CameraStateDefs::Gaming);
}

void CameraGamingState::OnEnter(StateMachine* /*stateMachine*/, IState* /*prevState*/,
                                const ParamList& paramArray) {
    // Replaced on every entry, so a callback left from an earlier one is not run.
    m_enterCallBack = CallBackAt(paramArray, 0);
    engine::Transform* show = showPoint.Get();
    cameraAction = show != nullptr ? show->gameObject()->GetComponent<CameraAction>() : nullptr;
    if (CameraAction* action = cameraAction.Get()) {
        action->ShowCameraAniamtion(kSweepPosition, kSweepAngle, 0.3f, 0.0f,
                                    CallBack(this, &CameraGamingState::OnSweepDone));
    }
}

void CameraGamingState::OnExit(IState* /*nextState*/, const ParamList& /*paramArray*/) {}

void CameraGamingState::OnLateUpdate() {
    // Follows from the first late update in this state, even while the sweep still runs.
    if (CameraCenter* owner = center.Get()) {
        owner->UpdateCameraFollow();
    }
}

void CameraGamingState::PushOrPullCamera(float offset, const engine::Vec3& posOffset) {
    const engine::Transform* show = showPoint.Get();
    CameraAction* action = cameraAction.Get();
    if (show == nullptr || action == nullptr) {
        return;
    }
    const engine::Vec3 f = show->forward();
    const engine::Vec3 r = show->right();
    const engine::Vec3 u = show->up();
    // An offset of 5 goes 5 back, 1 left and 1 up. Starting from gamingPosition keeps repeated
    // pulls from adding up: a later offset of 0 returns to the run framing plus posOffset.
    const engine::Vec3 target =
        gamingPosition + posOffset - f * offset - r * offset * 0.2f + u * offset * 0.2f;
    action->ShowCameraAniamtion(target, gamingAngle, 0.5f, 0.0f, nullptr);
}

void CameraGamingState::OnSweepDone() {
    if (CameraAction* action = cameraAction.Get()) {
        // Starts where the sweep ended, since CameraAction remembers its last target.
        action->ShowCameraAniamtion(gamingPosition, gamingAngle, 0.5f, 0.0f,
                                    CallBack(this, &CameraGamingState::OnSettled));
    }
}

void CameraGamingState::OnSettled() {
    // Taken out first: the callback may switch states and enter us again.
    CallBack call = std::move(m_enterCallBack);
    m_enterCallBack = nullptr;
    if (call) {
        call();
    }
}
