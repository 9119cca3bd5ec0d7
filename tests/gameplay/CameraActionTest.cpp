/*
 * Checks how CameraAction moves and turns the transform of the object it is attached to. The
 * fixture places one object at a known start; the tests request a move, step the runtime at a
 * fixed 1/60 s, then compare local position, rotation and callback count. Initialization has to
 * come before a move request, because it stores the position and angles that the next move starts
 * from. An accepted move then replaces the stored position with its own target.
 */
#include "gameplay/CameraAction.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"

using engine::GameObject;
using engine::QuatFromEuler;
using engine::Vec3;

namespace {

constexpr float kDt = 1.0f / 60.0f;

bool SameRotation(const engine::Quat& a, const engine::Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped: yaw 270 and yaw
    // -90 give opposite quaternions and still match. The tolerance allows about half a degree.
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

class CameraActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("ShowPoint");
        show = go->transform();
        show->SetLocalPosition(start);
        action = go->AddComponent<CameraAction>();
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame. The division can land just below a whole number,
        // and the cast alone would then lose a frame. Run(0.5f) gives 30 ticks.
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            rt.Tick(kDt);
        }
    }

    engine::Runtime rt;
    const Vec3 start{1.0f, 2.0f, 3.0f};
    engine::Transform* show = nullptr;
    CameraAction* action = nullptr;
};

TEST_F(CameraActionTest, RefusedBeforeInitialization) {
    engine::LogCapture log;
    int calls = 0;
    // A refused request is dropped, not queued: 30 frames later nothing has moved and the callback
    // has not run.
    action->ShowCameraAniamtion(Vec3(5.0f), 0.0f, 0.0f, CallBack([&] { ++calls; }));
    Run(0.5f);
    EXPECT_EQ(
        log.Problems(),
        (std::vector<engine::LogEntry>{
            {engine::LogLevel::Error, "CameraAction::ShowCameraAniamtion-> m_bIsInit is False"}}));
    EXPECT_EQ(show->localPosition(), start);
    EXPECT_EQ(calls, 0);
}

TEST_F(CameraActionTest, InitializationRemembersWithoutMoving) {
    action->Initialization(Vec3(7.0f), Vec3(10.0f, 20.0f, 0.0f));
    EXPECT_TRUE(action->m_bIsInit);
    EXPECT_EQ(action->m_vLastPosition, Vec3(7.0f));
    EXPECT_EQ(action->m_vLastAngleXYZ, Vec3(10.0f, 20.0f, 0.0f));
    EXPECT_EQ(show->localPosition(), start);
}

TEST_F(CameraActionTest, NoDurationJumpsInTheFirstStepAfterTheDelayAndCallsBackThere) {
    struct Case {
        float delay;
        int framesBefore;  // frames that must pass with nothing moving
    };
    // A delay of 0.5 s is 30 frames. Looking after 29 and again after 32 leaves room for rounding
    // in the summed frame times.
    for (const Case c : {Case{0.0f, 0}, Case{0.5f, 29}}) {
        action->Initialization(start, Vec3(0.0f));
        // Initialization does not move the transform, so the second round has to put it back by
        // hand.
        show->SetLocalPosition(start);
        const Vec3 target(4.0f, 5.0f, 6.0f);
        int calls = 0;
        action->ShowCameraAniamtion(target, Vec3(0.0f, 90.0f, 0.0f), 0.0f, c.delay,
                                    CallBack([&] { ++calls; }));
        EXPECT_EQ(show->localPosition(), start) << c.delay;  // never in the calling frame
        for (int i = 0; i < c.framesBefore; ++i) {
            rt.Tick(kDt);
        }
        EXPECT_EQ(show->localPosition(), start) << c.delay;
        EXPECT_EQ(calls, 0);
        Run(3 * kDt);
        EXPECT_EQ(show->localPosition(), target) << c.delay;
        EXPECT_TRUE(SameRotation(show->localRotation(), QuatFromEuler(Vec3(0.0f, 90.0f, 0.0f))));
        EXPECT_EQ(calls, 1) << c.delay;
        Run(0.5f);
        EXPECT_EQ(calls, 1) << c.delay;
    }
}

TEST_F(CameraActionTest, AnInterruptedMoveNeverCallsBackAndTheNextStartsFromItsTarget) {
    const Vec3 p1(0.0f, 0.0f, 10.0f);
    const Vec3 p2(10.0f, 0.0f, 10.0f);
    action->Initialization(start, Vec3(0.0f));
    int first = 0;
    int second = 0;
    action->ShowCameraAniamtion(p1, 1.0f, 0.0f, CallBack([&] { ++first; }));
    // 18 frames into a move of about 60. The two distance checks prove it is well away from both
    // ends, so the later check can tell p1 from the cut-off point.
    Run(0.3f);
    const Vec3 interrupted = show->localPosition();
    EXPECT_GT(glm::distance(interrupted, start), 1.0f);
    EXPECT_GT(glm::distance(interrupted, p1), 1.0f);
    action->ShowCameraAniamtion(p2, 1.0f, 0.0f, CallBack([&] { ++second; }));
    // The target is remembered when the move is requested, not when it is reached, which is why
    // the second move begins at p1.
    EXPECT_EQ(action->m_vLastPosition, p2);
    rt.Tick(kDt);
    // Picked up at p1, not where the first move was cut off.
    EXPECT_LT(glm::distance(show->localPosition(), p1), 1.0f);
    Run(1.2f);
    EXPECT_EQ(show->localPosition(), p2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(CameraActionTest, AnglesTurnTheLongWayAsPlainNumbersAndNeverRoll) {
    action->Initialization(start, Vec3(0.0f, 0.0f, 0.0f));
    // Going from 0 to 270 as a plain number passes yaw 180, where forward z is near -1. The short
    // way through -90 would keep z at 0 or above. The roll of 40 is requested but dropped, as the
    // final rotation shows.
    action->ShowCameraAniamtion(Vec3(0.0f), Vec3(10.0f, 270.0f, 40.0f), 1.0f, 0.0f);
    bool facedBack = false;
    for (int i = 0; i < 70; ++i) {
        rt.Tick(kDt);
        const Vec3 f = show->forward();
        facedBack = facedBack || f.z < -0.9f;            // yaw 180 lies on the long way only
        EXPECT_NEAR(show->right().y, 0.0f, 1e-5f) << i;  // no roll at any step
    }
    EXPECT_TRUE(facedBack);
    EXPECT_TRUE(SameRotation(show->localRotation(), QuatFromEuler(Vec3(10.0f, 270.0f, 0.0f))));
}

TEST_F(CameraActionTest, PositionOnlyFormKeepsTheLastAngles) {
    action->Initialization(start, Vec3(10.0f, 20.0f, 0.0f));
    action->ShowCameraAniamtion(Vec3(3.0f), 0.2f, 0.0f);
    Run(0.5f);
    EXPECT_EQ(show->localPosition(), Vec3(3.0f));
    EXPECT_EQ(action->m_vLastAngleXYZ, Vec3(10.0f, 20.0f, 0.0f));
    EXPECT_TRUE(SameRotation(show->localRotation(), QuatFromEuler(Vec3(10.0f, 20.0f, 0.0f))));
}

}  // namespace
