#include "engine/decor/PreviewRotation.h"

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"

namespace {

using engine::PreviewRotation;

class PreviewRotationTest : public ::testing::Test {
protected:
    PreviewRotationTest() {
        auto* go = engine::GameObject::Create("Model");
        go->transform()->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        turn = go->AddComponent<PreviewRotation>();
        turn->degreesPerSecond = 20.0f;
        turn->idleDelay = 2.0f;
        turn->easeIn = 0.0f;
    }
    // Steps of 0.1 s.
    void Run(float seconds, bool interacting) {
        for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i) {
            turn->Step(0.1f, interacting);
        }
    }
    float Yaw() const { return turn->transform()->localEulerAngles().y; }

    engine::Runtime rt;
    PreviewRotation* turn = nullptr;
};

TEST_F(PreviewRotationTest, TurnsOnlyOnceIdleForTheDelayAndStopsAtAnyInteraction) {
    Run(1.9f, false);
    EXPECT_FALSE(turn->turning());
    EXPECT_NEAR(Yaw(), 30.0f, 1e-3f);
    Run(1.1f, false);
    EXPECT_TRUE(turn->turning());
    // One second past the delay at 20 degrees a second, on top of the rest pose.
    EXPECT_NEAR(Yaw(), 50.0f, 0.5f);

    // Interaction stops the turn where it is, and the wait starts over.
    Run(0.1f, true);
    const float held = Yaw();
    Run(1.9f, false);
    EXPECT_NEAR(Yaw(), held, 1e-3f);
    Run(0.5f, false);
    EXPECT_GT(Yaw(), held + 5.0f);
}

TEST_F(PreviewRotationTest, EasesInInsteadOfJumpingToFullSpeed) {
    turn->easeIn = 1.0f;
    Run(2.5f, false);
    // Half a second into a one-second ease: well under the 10 degrees of full speed.
    EXPECT_GT(Yaw(), 30.5f);
    EXPECT_LT(Yaw(), 36.0f);
}

TEST_F(PreviewRotationTest, ASwayReturnsToTheRestAngleWhenBusy) {
    turn->mode = PreviewRotation::Mode::Sway;
    turn->swayAngle = 20.0f;
    turn->swayPeriod = 4.0f;
    Run(3.0f, false);  // a quarter swing past the delay: at the peak
    EXPECT_NEAR(turn->angle(), 20.0f, 0.5f);
    Run(5.0f, false);
    EXPECT_LE(std::abs(turn->angle()), 20.0f + 1e-3f);
    Run(2.0f, true);
    EXPECT_NEAR(Yaw(), 30.0f, 1e-2f);
}

TEST_F(PreviewRotationTest, AFingerOnTheScreenIsInteractionUnlessToldOtherwise) {
    engine::Input::Current().FingerDown(0, {10, 10});
    for (int i = 0; i < 200; ++i) {
        rt.Tick(1.0f / 60.0f);
    }
    EXPECT_FALSE(turn->turning());
    bool busy = false;
    turn->busy = [&busy] { return busy; };
    for (int i = 0; i < 200; ++i) {
        rt.Tick(1.0f / 60.0f);
    }
    EXPECT_TRUE(turn->turning());
    busy = true;
    rt.Tick(1.0f / 60.0f);
    EXPECT_FALSE(turn->turning());
}

}  // namespace
