/*
 * Drives a complete camera rig through the runtime and checks its framing states, following, pull,
 * shake and teardown. Three nested transforms carry separate motions: the rig root follows the
 * target, the show point below it takes the framing of the current state, and the camera below
 * that takes the shake. The checks therefore read the world position of the rig, or the local
 * position of the show point or camera. Initialization stores the target and enters Start, after
 * which CameraSwichAction changes the state and hands over an optional callback and position
 * through MakeParams.
 */
#include "gameplay/CameraCenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "framework/LogicNodeMgr.h"
#include "framework/StateMachine.h"
#include "gameplay/CameraAction.h"
#include "gameplay/CameraGamingState.h"
#include "support/VecMatchers.h"

using engine::GameObject;
using engine::QuatFromEuler;
using engine::Transform;
using engine::Vec3;
using Defs = CameraCenter::CameraStateDefs;

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Resting place of the show point, relative to the rig, once the Gaming intro is over. Pulls are
// measured from it as well.
const Vec3 kGamingPosition(2.65f, 0.0f, 0.3f);
const Vec3 kGamingAngle(16.3f, -150.0f, 0.0f);

bool SameRotation(const engine::Quat& a, const engine::Quat& b) {
    // Compared without sign, since yaw 180 and yaw -180 face the same way but give opposite
    // quaternions.
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

// The rig as the play scene places it: follow root, show point, main camera.
class CameraCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig = GameObject::Create("CameraCenter");
        // Kept inactive while it is being built, so that activation finds the show point, the
        // camera and the component already in place.
        rig->SetActive(false);
        rig->transform()->SetPosition(Vec3(0.0f, 3.0f, -5.0f));
        show = GameObject::Create("ShowPoint", rig->transform())->transform();
        GameObject* cam = GameObject::Create("Main Camera", show);
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        center = rig->AddComponent<CameraCenter>();
        rig->SetActive(true);

        target = GameObject::Create("TirggerArea")->transform();
        // With the rig at (0, 3, -5), rig minus target is (0, 2.5, -7), the offset expected after
        // Initialization.
        target->SetPosition(Vec3(0.0f, 0.5f, 2.0f));
    }

    void Run(float seconds) {
        // Rounded to the nearest frame: Run(0.45f) is 27 ticks and Run(0.2f) is 12.
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            rt.Tick(kDt);
        }
    }

    // Initialised, then through the start-button intro to the run framing.
    void StartGaming(CallBack callBack = nullptr) {
        center->Initialization(target);
        rt.Tick(kDt);
        center->CameraSwichAction(Defs::Gaming, MakeParams(callBack));
        // 60 frames cover the sweep, the settling and the callback, so callers begin from the
        // resting Gaming pose.
        Run(1.0f);
    }

    engine::Runtime rt;
    GameObject* rig = nullptr;
    Transform* show = nullptr;
    engine::Camera* camera = nullptr;
    CameraCenter* center = nullptr;
    Transform* target = nullptr;
};

TEST_F(CameraCenterTest, WakesWiredIntoTheLogicTreeWithItsShowPointAndCamera) {
    EXPECT_EQ(CameraCenter::Instance.Get(), center);
    EXPECT_EQ(center->CameraShow(), show);
    EXPECT_EQ(center->MainCamera.Get(), camera);
    EXPECT_TRUE(LogicNodeMgr::Instance()->HasLogic(center));
    ASSERT_TRUE(center->CameraStateMachine);
    EXPECT_TRUE(center->HasLogic(center->CameraStateMachine.get()));
    EXPECT_EQ(center->CurrentState(), Defs::None);
    // These states are stored under their enum value and report the same number as their ID, so a
    // cast of the enum finds them.
    for (Defs d : {Defs::Start, Defs::Gaming, Defs::Fail, Defs::Success}) {
        ASSERT_NE(center->CameraStateMachine->GetState(static_cast<int>(d)), nullptr);
        EXPECT_EQ(center->CameraStateMachine->GetState(static_cast<int>(d))->GetStateID(),
                  static_cast<int>(d));
    }
}

TEST_F(CameraCenterTest, ASecondRigTakesOverOnlyOnceTheFirstIsGone) {
    GameObject* other = GameObject::Create("OtherRig");
    GameObject::Create("Show", other->transform());
    other->AddComponent<CameraCenter>();
    EXPECT_EQ(CameraCenter::Instance.Get(), center);

    engine::Destroy(rig);
    rt.Tick(kDt);
    // OtherRig is not promoted when the first rig goes. Instance stays empty until another
    // CameraCenter is added.
    EXPECT_FALSE(CameraCenter::Instance);
    GameObject* next = GameObject::Create("NextRig");
    GameObject::Create("Show", next->transform());
    auto* fresh = next->AddComponent<CameraCenter>();
    EXPECT_EQ(CameraCenter::Instance.Get(), fresh);
}

TEST_F(CameraCenterTest, InitializationWithoutShowPointLeavesTheRigIdle) {
    GameObject* bare = GameObject::Create("BareRig");
    auto* idle = bare->AddComponent<CameraCenter>();
    // Starts capturing after AddComponent, so the exact list below holds just what Initialization
    // logs.
    engine::LogCapture log;
    idle->Initialization(target);
    EXPECT_EQ(
        log.Problems(),
        (std::vector<engine::LogEntry>{
            {engine::LogLevel::Error, "CameraCenter::Initialization->CameraShowPoint is NULL"}}));
    EXPECT_EQ(idle->CurrentState(), Defs::None);
    EXPECT_FALSE(idle->m_tFollowTarget);
}

TEST_F(CameraCenterTest, StartFramingIsShownAtOnceAndTheRigStaysPut) {
    center->Initialization(target);
    EXPECT_EQ(center->CurrentState(), Defs::Start);
    EXPECT_EQ(center->GetCameraOffset(), Vec3(0.0f, 2.5f, -7.0f));
    EXPECT_EQ(show->localPosition(), Vec3(9.3f, 3.54f, -5.35f));
    EXPECT_TRUE(SameRotation(show->localRotation(), QuatFromEuler(Vec3(30.0f, -90.0f, 0.0f))));
    auto* action = show->gameObject()->GetComponent<CameraAction>();
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->m_bIsInit);
    EXPECT_EQ(action->m_vLastPosition, Vec3(9.3f, 3.54f, -5.35f));

    // A following rig would now head for z = 8 - 7 = 1, so staying at -5 shows that Start does not
    // follow.
    target->SetPosition(Vec3(0.0f, 0.5f, 8.0f));
    center->PullCamera(1.0f, Vec3(0.0f));  // ignored outside the run framing
    Run(1.0f);
    EXPECT_EQ(rig->transform()->position(), Vec3(0.0f, 3.0f, -5.0f));
    EXPECT_EQ(show->localPosition(), Vec3(9.3f, 3.54f, -5.35f));
}

TEST_F(CameraCenterTest, GamingSweepsThenSettlesThenCallsBackAndIsNotReplayed) {
    center->Initialization(target);
    rt.Tick(kDt);
    int calls = 0;
    center->CameraSwichAction(Defs::Gaming, MakeParams(CallBack([&] { ++calls; })));
    // The sweep ends on its way point and rests there for a frame before settling.
    bool passedSweep = false;
    for (int i = 0; i < 60; ++i) {
        rt.Tick(kDt);
        passedSweep = passedSweep || show->localPosition() == CameraGamingState::kSweepPosition;
        // After 31 ticks, about 0.52 s, the intro is still running. The callback has to come after
        // this point and within the 60 ticks.
        if (i == 30) {
            EXPECT_EQ(calls, 0);
        }
    }
    EXPECT_TRUE(passedSweep);
    EXPECT_EQ(show->localPosition(), kGamingPosition);
    EXPECT_TRUE(SameRotation(show->localRotation(), QuatFromEuler(kGamingAngle)));
    EXPECT_EQ(calls, 1);

    engine::LogCapture log;
    // Switching to the state already active is refused with a warning. The intro does not run
    // again, and the callback passed here is never called.
    center->CameraSwichAction(Defs::Gaming, MakeParams(CallBack([&] { ++calls; })));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning,
                        "StateMachine::SwitchState->iNewStateID 2 == iOldStateID"));
    for (int i = 0; i < 60; ++i) {
        rt.Tick(kDt);
        ASSERT_EQ(show->localPosition(), kGamingPosition) << i;
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(CameraCenterTest, FrozenAxisSnapsExactlyAndFreeAxesCloseInWithoutOvershoot) {
    StartGaming();
    // Freezing an axis does not hold it still: x is locked to target plus offset with no lag,
    // while y and z are smoothed.
    center->FreazeFollow(true, false, false);
    center->SmoothTimeXYZ(0.3f, 0.2f, 0.3f);
    const Vec3 offset = center->GetCameraOffset();
    float lastZ = rig->transform()->position().z;
    float lastY = rig->transform()->position().y;
    for (int i = 0; i < 150; ++i) {
        // The team swerves sideways, and once steps forward and up.
        target->SetPosition(Vec3(std::sin(i * 0.1f), i < 1 ? 0.5f : 1.5f, i < 1 ? 2.0f : 6.0f));
        rt.Tick(kDt);
        const Vec3 p = rig->transform()->position();
        ASSERT_EQ(p.x, target->position().x + offset.x) << i;
        // The step puts the goals at z = 6 - 7 = -1 and y = 1.5 + 2.5 = 4. The rig comes from
        // below on both axes and may neither pass them nor turn back.
        ASSERT_LE(p.z, 6.0f + offset.z) << i;
        ASSERT_GE(p.z, lastZ) << i;
        ASSERT_LE(p.y, 1.5f + offset.y) << i;
        ASSERT_GE(p.y, lastY) << i;
        lastZ = p.z;
        lastY = p.y;
        EXPECT_EQ(center->m_vOldPosition, p);
    }
    // 150 frames are 2.5 s, more than eight times the longer smooth time of 0.3 s, enough to close
    // the remaining gap.
    EXPECT_NEAR(lastZ, 6.0f + offset.z, 0.01f);
    EXPECT_NEAR(lastY, 1.5f + offset.y, 0.01f);
}

TEST_F(CameraCenterTest, SmoothDampApproachesWithoutPassingTheGoal) {
    struct Case {
        float from;
        float goal;
        float smooth;
        float dt;
        float velocity;  // carried in from earlier frames
    };
    // Covers both directions, a step longer than the smooth time, a smooth time of zero, a start
    // on the goal, and a large carried velocity. At 50 units per second one frame alone could
    // cover 0.83 of the 1 unit to go.
    const Case cases[] = {
        {0.0f, 10.0f, 0.3f, 1.0f / 60, 0.0f}, {10.0f, -2.0f, 0.3f, 1.0f / 60, 0.0f},
        {0.0f, 1.0f, 0.05f, 0.1f, 0.0f},      {0.0f, 1.0f, 0.0f, 1.0f / 60, 0.0f},
        {5.0f, 5.0f, 0.3f, 1.0f / 60, 0.0f},  {0.0f, 3.0f, 1.0f, 0.5f, 0.0f},
        {0.0f, 1.0f, 0.3f, 1.0f / 60, 50.0f}, {0.0f, -1.0f, 0.3f, 1.0f / 60, -50.0f}};
    for (const Case& c : cases) {
        float x = c.from;
        float v = c.velocity;
        // Flips the sign for downward moves, so the same two checks work both ways. When start and
        // goal are equal, they together demand that the value does not change.
        const float dir = c.goal >= c.from ? 1.0f : -1.0f;
        for (float t = 0.0f; t < 8.0f * std::max(c.smooth, 0.05f) + 1.0f; t += c.dt) {
            const float next = CameraCenter::SmoothDamp(x, c.goal, v, c.smooth, c.dt);
            ASSERT_GE((next - x) * dir, 0.0f) << c.from << "->" << c.goal;
            ASSERT_LE((next - c.goal) * dir, 0.0f) << c.from << "->" << c.goal;
            x = next;
        }
        // The tolerance grows with the distance: going from 10 to -2 may end 0.012 off.
        EXPECT_NEAR(x, c.goal, 1e-3f * std::max(1.0f, std::abs(c.goal - c.from)));
    }
    // Arriving at the goal leaves nothing to carry on.
    float v = 50.0f;
    // The step would pass the goal, so the result is exactly the goal and the velocity is cleared.
    // A velocity left over would push the next step beyond it.
    EXPECT_EQ(CameraCenter::SmoothDamp(0.99f, 1.0f, v, 0.3f, 1.0f / 60), 1.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST_F(CameraCenterTest, DisabledRigDoesNotFollow) {
    StartGaming();
    center->SetEnable(false);
    const Vec3 before = rig->transform()->position();
    target->SetPosition(Vec3(3.0f, 0.5f, 9.0f));
    Run(0.5f);
    EXPECT_EQ(rig->transform()->position(), before);
    center->SetEnable(true);
    Run(0.5f);
    EXPECT_NE(rig->transform()->position(), before);
}

TEST_F(CameraCenterTest, PullMovesTheRunFramingBackFromGamingPositionEveryTime) {
    int calls = 0;
    StartGaming(CallBack([&] { ++calls; }));
    ASSERT_EQ(calls, 1);
    const engine::Quat q = QuatFromEuler(kGamingAngle);
    const Vec3 f = q * engine::kForward;
    const Vec3 r = q * engine::kRight;
    const Vec3 u = q * engine::kUp;
    const Vec3 shift(0.0f, 0.5f, -0.2f);
    // The shift is added in the rig's axes, while the pull works in the camera's own: 1.5 back
    // along its view, then 0.3 to its left and 0.3 up.
    const Vec3 expected = kGamingPosition + shift - f * 1.5f - r * 0.3f + u * 0.3f;
    for (int pull = 0; pull < 2; ++pull) {  // repeated pulls do not add up
        center->PullCamera(1.5f, shift);
        Run(0.6f);
        ExpectVecNear(expected, show->localPosition(), 1e-4f);
        EXPECT_TRUE(SameRotation(show->localRotation(), q));
    }
    // With distance and shift both zero, the sideways and upward parts vanish too and the framing
    // returns exactly to its base. The intro callback stays at one call throughout.
    center->PullCamera(0.0f, Vec3(0.0f));
    Run(0.6f);
    EXPECT_EQ(show->localPosition(), kGamingPosition);
    EXPECT_EQ(calls, 1);
}

TEST_F(CameraCenterTest, SuccessTurnsToTheGivenFramingCallsBackAndKeepsFollowing) {
    StartGaming();
    int calls = 0;
    center->CameraSwichAction(Defs::Success,
                              MakeParams(CallBack([&] { ++calls; }), Vec3(0.5f, -1.0f, 4.0f)));
    EXPECT_EQ(center->CurrentState(), Defs::Success);
    center->PullCamera(2.0f, Vec3(0.0f));  // ignored after the run
    // The callback is due between frame 27 and frame 39 after the switch, once the turn is
    // finished.
    Run(0.45f);
    EXPECT_EQ(calls, 0);
    Run(0.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(show->localPosition(), Vec3(0.5f, -1.0f, 4.0f));
    EXPECT_TRUE(SameRotation(show->localRotation(), QuatFromEuler(Vec3(0.0f, -180.0f, 0.0f))));

    // The framing has ended but the follow goal still moves with the target: it shifts by 2 in z,
    // and the rig must cover more than half of that in 0.5 s.
    const float z = rig->transform()->position().z;
    target->SetPosition(target->position() + Vec3(0.0f, 0.0f, 2.0f));
    Run(0.5f);
    EXPECT_GT(rig->transform()->position().z, z + 1.0f);
}

TEST_F(CameraCenterTest, SuccessWithoutAPositionUsesTheDefaultFraming) {
    StartGaming();
    // The callback takes the first parameter slot even when empty. With no position after it, the
    // state falls back to its own.
    center->CameraSwichAction(Defs::Success, MakeParams(CallBack()));
    Run(0.7f);
    EXPECT_EQ(show->localPosition(), Vec3(0.0f, -1.5f, 3.0f));
}

TEST_F(CameraCenterTest, NoneStopsTheStateAndTheFollowing) {
    StartGaming();
    center->CameraSwichAction(Defs::None);
    EXPECT_EQ(center->CurrentState(), Defs::None);
    const Vec3 before = rig->transform()->position();
    // Moves the follow goal well away from the rig, so an unchanged position proves that following
    // has stopped rather than already arrived.
    target->SetPosition(Vec3(0.0f, 0.5f, 9.0f));
    Run(0.5f);
    EXPECT_EQ(rig->transform()->position(), before);
    // Fail holds still too.
    center->CameraSwichAction(Defs::Fail);
    Run(0.5f);
    EXPECT_EQ(rig->transform()->position(), before);
}

TEST_F(CameraCenterTest, ShakeScalesWithTheRatioAndEndsOnTheStartPosition) {
    struct Case {
        float ratio;
        bool moves;
    };
    for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
        // The shake is applied to the camera's own transform, below the show point, and needs no
        // Initialization call first.
        const Vec3 home = camera->transform()->localPosition();
        center->CameraShake(c.ratio);
        float furthest = 0.0f;
        for (int i = 0; i < 12; ++i) {
            // Ticks of 5 ms sample the shake at 12 points in its first 0.06 s, where 1/60 s ticks
            // would give about four.
            rt.Tick(0.005f);
            const Vec3 d = camera->transform()->localPosition() - home;
            for (int a = 0; a < 3; ++a) {
                // The limit holds per axis and scales with the ratio, so a ratio of 0 leaves
                // nothing but rounding.
                ASSERT_LE(std::abs(d[a]), 0.04f * c.ratio + 1e-6f);
            }
            furthest = std::max(furthest, glm::length(d));
        }
        EXPECT_EQ(furthest > 0.0f, c.moves) << c.ratio;
        // The end position is compared exactly: the camera must be put back on its start, not left
        // at the last random offset.
        Run(0.1f);
        EXPECT_EQ(camera->transform()->localPosition(), home);
    }
}

TEST_F(CameraCenterTest, RemovingTheRigMidIntroStopsItsAnimationSafely) {
    center->Initialization(target);
    rt.Tick(kDt);
    center->CameraSwichAction(Defs::Gaming, MakeParams(CallBack()));
    Run(0.1f);
    // Destroys the component but not its object, so the show point outlives it and can still be
    // read.
    engine::Destroy(center);
    rt.Tick(kDt);
    // Read after the tick that carries out the removal. The following 60 frames would have
    // completed the intro, so any animation still running would show up as movement.
    const Vec3 frozen = show->localPosition();
    Run(1.0f);
    EXPECT_EQ(show->localPosition(), frozen);
    EXPECT_FALSE(CameraCenter::Instance);
}

}  // namespace
