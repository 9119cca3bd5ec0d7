#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tween/Curve.h"

using engine::Curve;
using engine::Keyframe;
using engine::WrapMode;

namespace {

// Values below are worked from the Hermite basis by hand: with flat slopes a
// segment at a quarter of its way is at h01(0.25) = 0.15625 of the rise, at three
// quarters at h01(0.75) = 0.84375.
TEST(CurveTest, SegmentsFollowTheKeysAndTheirSlopes) {
    const Curve flat = Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    const Curve line = Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // Leaves at slope 3, arrives flat: 0.125 * 3 + 0.5 at the middle.
    const Curve steep({{0.0f, 0.0f, 0.0f, 3.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    const Curve wide({{1.0f, 10.0f}, {3.0f, 20.0f}});
    const struct {
        const Curve* curve;
        float time;
        float expected;
    } cases[] = {
        {&flat, 0.0f, 0.0f},      {&flat, 0.25f, 0.15625f}, {&flat, 0.5f, 0.5f},
        {&flat, 0.75f, 0.84375f}, {&flat, 1.0f, 1.0f},      {&line, 0.25f, 0.25f},
        {&line, 0.8f, 0.8f},      {&steep, 0.5f, 0.875f},   {&wide, 1.5f, 11.5625f},
        {&wide, 2.0f, 15.0f},     {&wide, 2.5f, 18.4375f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.curve->Evaluate(c.time), c.expected, 1e-5f) << "t=" << c.time;
    }
}

TEST(CurveTest, KeysPassThroughTheirValuesIncludingOvershootAndNegatives) {
    const Curve curve({{0.0f, 0.0f}, {0.5f, 1.2f}, {0.8f, -0.5f}, {1.0f, 1.0f}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.2f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.8f), -0.5f);
    // Flat keys: nothing overshoots the keys between them.
    EXPECT_LT(curve.Evaluate(0.6f), 1.2f);
    EXPECT_GT(curve.Evaluate(0.6f), -0.5f);
}

TEST(CurveTest, OutsideTheKeysTheWrapModesApply) {
    Curve curve({{1.0f, 10.0f}, {3.0f, 20.0f}});
    const struct {
        WrapMode mode;
        float time;
        float expected;
    } cases[] = {
        {WrapMode::Once, 5.0f, 20.0f},
        {WrapMode::Once, -4.0f, 10.0f},
        {WrapMode::ClampForever, 100.0f, 20.0f},
        // 3.5 is half a second into the second pass.
        {WrapMode::Loop, 3.5f, 11.5625f},
        {WrapMode::Loop, 7.0f, 10.0f},  // the start of the fourth pass
        {WrapMode::Loop, 0.5f, 18.4375f},
        // 3.5 is half a second on the way back.
        {WrapMode::PingPong, 3.5f, 18.4375f},
        {WrapMode::PingPong, 5.0f, 10.0f},
        {WrapMode::PingPong, 6.5f, 18.4375f},
        {WrapMode::PingPong, 0.5f, 11.5625f},
    };
    for (const auto& c : cases) {
        curve.SetPreWrapMode(c.mode);
        curve.SetPostWrapMode(c.mode);
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-4f)
            << "mode " << static_cast<int>(c.mode) << " t=" << c.time;
    }
}

TEST(CurveTest, KeysStaySortedAndATakenTimeIsRefused) {
    Curve curve;
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);
    EXPECT_EQ(curve.AddKey(2.0f, 4.0f), 0);
    EXPECT_EQ(curve.Evaluate(-1.0f), 4.0f);  // one key: its value everywhere
    EXPECT_EQ(curve.AddKey(0.0f, 1.0f), 0);
    EXPECT_EQ(curve.AddKey(1.0f, 2.0f), 1);
    EXPECT_EQ(curve.AddKey(1.0f, 9.0f), -1);
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[1].value, 2.0f);
    EXPECT_EQ(curve.EndTime(), 2.0f);
}

TEST(CurveTest, SmoothTangentsMakeADenseLineStraightAndAnInfiniteSlopeSteps) {
    Curve dense;
    for (int i = 0; i <= 10; ++i) {
        dense.AddKey(static_cast<float>(i) * 0.1f, static_cast<float>(i) * 0.2f);
    }
    dense.SmoothTangents();
    // Between keys a flat-sloped run would stall at 0.15625 of each step.
    EXPECT_NEAR(dense.Evaluate(0.325f), 0.65f, 1e-4f);

    const float inf = std::numeric_limits<float>::infinity();
    const Curve step({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, inf, 0.0f}});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
}

}  // namespace
