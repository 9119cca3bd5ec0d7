/*
 * Carries the camera rig after its target and keeps track of which framing state is in charge.
 * Awake builds the states, Initialization fixes the offset to the target and enters Start, and
 * CameraSwichAction changes state afterwards. The state machine is attached for late updates, and
 * from there the run state calls back into UpdateCameraFollow. The follow moves this root while
 * the run state's framings move the show point below it, so the two motions add up.
 */
#include "gameplay/CameraCenter.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/tween/Tween.h"
#include "framework/Log.h"
#include "framework/LogicNodeMgr.h"
#include "framework/StateMachine.h"
#include "gameplay/CameraAction.h"
#include "gameplay/CameraFailState.h"
#include "gameplay/CameraGamingState.h"
#include "gameplay/CameraStartState.h"
#include "gameplay/CameraSuccessState.h"

CameraCenter::CameraCenter() = default;
CameraCenter::~CameraCenter() = default;

void CameraCenter::Awake() {
    if (!Instance) {
        Instance = this;
    }
    engine::Transform* self = transform();
    CameraShowPoint = self->childCount() > 0 ? self->GetChild(0) : nullptr;
    MainCamera = engine::Camera::Main();

    if (LogicNodeMgr* root = LogicNodeMgr::Instance()) {
        root->AttachLogic(this, LogicType::Default, 0);
    }
    CameraStateMachine = std::make_shared<StateMachine>();
    AttachLogic(std::static_pointer_cast<ILogic>(CameraStateMachine), LogicType::LateUpdate, 0);

    // Built after CameraShowPoint is set, because the run and fail states copy it in their
    // constructors. The state machine gets raw pointers; this object keeps ownership.
    m_startState = std::make_unique<CameraStartState>(this);
    m_gamingState = std::make_unique<CameraGamingState>(this);
    m_failState = std::make_unique<CameraFailState>(this);
    m_successState = std::make_unique<CameraSuccessState>(this);
    CameraStateMachine->RegistState(m_startState.get());
    CameraStateMachine->RegistState(m_gamingState.get());
    CameraStateMachine->RegistState(m_failState.get());
    CameraStateMachine->RegistState(m_successState.get());
}

void CameraCenter::OnDestroy() {
    if (CameraStateMachine) {
        CameraStateMachine->StopState();
    }
    // An animation still running on the show point calls back into our states.
    if (engine::Transform* show = CameraShowPoint.Get()) {
        if (CameraAction* action = show->gameObject()->GetComponent<CameraAction>()) {
            action->StopAllRoutines();
        }
    }
    if (LogicNodeMgr::IsInitialized()) {
        if (CameraStateMachine) {
            DetachLogic(CameraStateMachine.get());
        }
        LogicNodeMgr::Instance()->DetachLogic(this);
    }
}

void CameraCenter::Initialization(engine::Transform* followed) {
    if (!CameraShowPoint) {
        Log::Error("CameraCenter::Initialization->CameraShowPoint is NULL");
        return;
    }
    m_bIsEnable = true;
    m_tFollowTarget = followed;
    if (followed != nullptr) {
        // The present distance becomes the one to keep, so the rig must already be placed as
        // wanted: a rig at (0, 5, -8) and a target at (0, 0, 2) give (0, 5, -10).
        m_vOffset = transform()->position() - followed->position();
    }
    CameraStateMachine->SwitchState(static_cast<std::int32_t>(CameraStateDefs::Start));
}

void CameraCenter::CameraSwichAction(CameraStateDefs def, const ParamList& values) {
    if (!CameraStateMachine) {
        return;
    }
    // None has no registered state, so it stops the current one instead of switching.
    if (def == CameraStateDefs::None) {
        CameraStateMachine->StopState();
        return;
    }
    CameraStateMachine->SwitchState(static_cast<std::int32_t>(def), values);
}

void CameraCenter::PullCamera(float curValue, const engine::Vec3& posOffset) {
    // Outside the run state a pull is dropped, not kept for later.
    if (CurrentState() == CameraStateDefs::Gaming) {
        m_gamingState->PushOrPullCamera(curValue, posOffset);
    }
}

CameraFraming::View CameraCenter::RunView(const engine::Vec3& posOffset) const {
    CameraFraming::View view;
    const engine::Transform* rig = transform();
    const engine::Transform* target = m_tFollowTarget.Get();
    // The settled place, not the smoothed one, as the rig may still be on its way. Without a
    // target it counts as settled where it stands.
    view.rigPosition = target != nullptr ? target->position() + m_vOffset : rig->position();
    view.rigRotation = rig->rotation();
    view.showPosition = m_gamingState->gamingPosition + posOffset;
    view.showAngles = m_gamingState->gamingAngle;
    engine::Camera* cam = MainCamera.Get();
    if (cam == nullptr) {
        cam = engine::Camera::Main();
    }
    const engine::Transform* show = CameraShowPoint.Get();
    if (cam != nullptr && show != nullptr) {
        // Undoing the show point's current rotation leaves the camera's pose relative to it, so a
        // pull or sweep under way does not change the result.
        const engine::Quat back = glm::inverse(show->rotation());
        view.cameraPosition = back * (cam->transform()->position() - show->position());
        view.cameraRotation = back * cam->transform()->rotation();
    }
    if (cam != nullptr) {
        view.fieldOfView = cam->fieldOfView();
        view.aspect = cam->aspect();
        view.nearClip = cam->nearClipPlane();
    }
    return view;
}

void CameraCenter::CameraShake(float ratio) {
    if (!MainCamera) {
        // The camera may have been made after the rig woke up.
        MainCamera = engine::Camera::Main();
    }
    if (engine::Camera* cam = MainCamera.Get()) {
        // The ratio scales only the shake vector: a ratio of 2 gives 0.08 on each axis, for the
        // same 0.04 duration.
        engine::Tween::ShakePosition(cam->transform(), 0.04f, engine::Vec3(0.04f * ratio), 3, 90.0f,
                                     true);
    }
}

// An axis set here does not stand still: it drops its smoothing and sits exactly on the goal each
// time the follow runs.
void CameraCenter::FreazeFollow(bool enableX, bool enableY, bool enableZ) {
    freazeX = enableX;
    freazeY = enableY;
    freazeZ = enableZ;
}

void CameraCenter::SmoothTimeXYZ(float smoothX, float smoothY, float smoothZ) {
    smoothTimeX = smoothX;
    smoothTimeY = smoothY;
    smoothTimeZ = smoothZ;
}

void CameraCenter::UpdateCameraFollow() {
    if (!m_bIsEnable) {
        return;
    }
    const engine::Transform* target = m_tFollowTarget.Get();
    if (target == nullptr) {
        return;
    }
    const engine::Vec3 goal = target->position() + m_vOffset;
    const engine::Vec3 current = transform()->position();
    const float dt = engine::Time::DeltaTime();
    engine::Vec3 next;
    // Each axis has its own velocity, carried from one call to the next; the smoothing depends on
    // that memory.
    next.x = freazeX ? goal.x : SmoothDamp(current.x, goal.x, xVelocity, smoothTimeX, dt);
    next.y = freazeY ? goal.y : SmoothDamp(current.y, goal.y, yVelocity, smoothTimeY, dt);
    next.z = freazeZ ? goal.z : SmoothDamp(current.z, goal.z, zVelocity, smoothTimeZ, dt);
    m_vOldPosition = next;
    transform()->SetPosition(next);
}

float CameraCenter::SmoothDamp(float current, float goal, float& velocity, float smoothTime,
                               float deltaTime) {
    // The floor keeps the division below finite when a smooth time of zero is set.
    const float t = std::max(smoothTime, 0.0001f);
    const float omega = 2.0f / t;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - goal;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = goal + (change + temp) * e;
    // True when the step went past the goal from either side; it then lands on the goal and the
    // speed is cleared so it does not carry on beyond.
    if ((goal - current > 0.0f) == (result > goal)) {
        result = goal;
        velocity = 0.0f;
    }
    return result;
}

CameraCenter::CameraStateDefs CameraCenter::CurrentState() const {
    if (!CameraStateMachine) {
        return CameraStateDefs::None;
    }
    // The cast works because the states report CameraStateDefs values as their IDs.
    return static_cast<CameraStateDefs>(CameraStateMachine->GetCurStateID());
}
