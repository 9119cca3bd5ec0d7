#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "support/LongFrames.h"
#include "ui/UIAnimation.h"

using engine::Curve;
using engine::GameObject;
using engine::Vec3;
using engine::WrapMode;

namespace {

// Frames of 0.125 s: exact in binary, so the play clock lands where worked out.
// A play takes its first step at once with the frame time of the frame it was
// started in (the last one, outside a tick), and completes on the frame after the
// one that reached the end.
constexpr float kDt = 0.125f;

struct AnimRig {
    explicit AnimRig(Curve curve, Vec3 start = Vec3(0.0f), Vec3 target = Vec3(0.0f, 100.0f, 0.0f)) {
        go = GameObject::Create("Knob");
        go->SetActive(false);
        anim = go->AddComponent<UIAnimation>();
        anim->autoPlay = false;
        anim->animationCurveShow = std::move(curve);
        anim->startVector3 = start;
        anim->targetVector3 = target;
        anim->SetCallBack([this] { ++completions; });
    }
    void Enable() { go->SetActive(true); }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) {
            rt.Tick(dt);
        }
    }
    Vec3 pos() const { return go->transform()->localPosition(); }

    LongFrameRuntime rt;
    GameObject* go = nullptr;
    UIAnimation* anim = nullptr;
    int completions = 0;
};

void ExpectVec(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST(UIAnimationTest, CurveValuesBeyondTheEndsFoldBackOrNegate) {
    const struct {
        float c;
        Vec3 start;
        Vec3 target;
        Vec3 expected;
    } cases[] = {
        {0.25f, Vec3(0.0f), Vec3(0.0f, 100.0f, 0.0f), Vec3(0.0f, 25.0f, 0.0f)},
        // 20 % past the target folds back to 80 % of the way.
        {1.2f, Vec3(0.0f), Vec3(0.0f, 100.0f, 0.0f), Vec3(0.0f, 80.0f, 0.0f)},
        {1.2f, Vec3(10.0f, 0.0f, 0.0f), Vec3(20.0f, 0.0f, 0.0f), Vec3(18.0f, 0.0f, 0.0f)},
        {-0.5f, Vec3(0.0f), Vec3(0.0f, 100.0f, 0.0f), Vec3(0.0f, -50.0f, 0.0f)},
        // A negative value negates every component of the mirrored point.
        {-0.5f, Vec3(10.0f, 4.0f, 0.0f), Vec3(20.0f, 4.0f, 0.0f), Vec3(-15.0f, -4.0f, 0.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        // A flat curve holds c for the whole second.
        AnimRig rig(Curve({{0.0f, c.c}, {1.0f, c.c}}), c.start, c.target);
        rig.Enable();
        ExpectVec(rig.pos(), c.start);  // at rest at the start until played
        rig.anim->ShowCurveAnimation();
        rig.Frames(1);
        ExpectVec(rig.pos(), c.expected);
    }
}

TEST(UIAnimationTest, PlayModesRunTheClockOnceLoopingOrBackAndForth) {
    // Frames of 0.375 s on a straight second: 0.375, 0.75, ... 4.5 s, past the end of
    // the second round trip (a play that stopped after one would hold or complete).
    const struct {
        WrapMode mode;
        std::vector<float> heights;
        int completions;
    } cases[] = {
        {WrapMode::Once,
         {37.5f, 75.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f,
          100.0f},
         1},
        {WrapMode::ClampForever,
         {37.5f, 75.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f,
          100.0f},
         1},
        {WrapMode::Loop,
         // At 3 s a frame lands on the end: the loop starts again there.
         {37.5f, 75.0f, 12.5f, 50.0f, 87.5f, 25.0f, 62.5f, 0.0f, 37.5f, 75.0f, 12.5f, 50.0f},
         0},
        {WrapMode::PingPong,
         {37.5f, 75.0f, 87.5f, 50.0f, 12.5f, 25.0f, 62.5f, 100.0f, 62.5f, 25.0f, 12.5f, 50.0f},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        AnimRig rig(Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
        rig.anim->animationMode = c.mode;
        rig.Enable();
        rig.anim->ShowCurveAnimation();
        for (std::size_t i = 0; i < c.heights.size(); ++i) {
            rig.Frames(1, 0.375f);
            EXPECT_NEAR(rig.pos().y, c.heights[i], 1e-3f) << "frame " << i + 1;
        }
        EXPECT_EQ(rig.completions, c.completions);
    }
}

TEST(UIAnimationTest, OffsetValuesStartFromWhereTheElementWasEnabled) {
    AnimRig rig(Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f), Vec3(0.0f, 10.0f, 0.0f),
                Vec3(0.0f, 20.0f, 0.0f));
    rig.anim->valueType = ValueType::Offset;
    rig.go->transform()->SetLocalPosition(Vec3(5.0f, 5.0f, 0.0f));
    rig.Enable();
    ExpectVec(rig.pos(), Vec3(5.0f, 15.0f, 0.0f));
    rig.anim->ShowCurveAnimation();
    rig.Frames(8);
    ExpectVec(rig.pos(), Vec3(5.0f, 25.0f, 0.0f));
    EXPECT_EQ(rig.completions, 0);
    rig.Frames(1);
    EXPECT_EQ(rig.completions, 1);
}

TEST(UIAnimationTest, AStopEndsLoopingPlaysWhereTheyAreUntilTheElementIsEnabledAgain) {
    AnimRig rig(Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    rig.anim->animationMode = WrapMode::Loop;
    rig.Enable();
    rig.anim->ShowCurveAnimation();
    rig.Frames(2);
    rig.anim->StopUIAnimation();
    rig.Frames(1);  // the play writes once more, then ends
    ExpectVec(rig.pos(), Vec3(0.0f, 37.5f, 0.0f));
    rig.Frames(4);
    ExpectVec(rig.pos(), Vec3(0.0f, 37.5f, 0.0f));
    // A new play writes its first frame and ends while the stop stands.
    rig.anim->ShowCurveAnimation();
    rig.Frames(3);
    ExpectVec(rig.pos(), Vec3(0.0f, 12.5f, 0.0f));
    // Enabling again clears the stop; the element starts over from its start value.
    rig.go->SetActive(false);
    rig.Enable();
    ExpectVec(rig.pos(), Vec3(0.0f));
    rig.anim->ShowCurveAnimation();  // steps 0.125 at once
    rig.Frames(3);
    ExpectVec(rig.pos(), Vec3(0.0f, 50.0f, 0.0f));
    EXPECT_EQ(rig.completions, 0);
}

TEST(UIAnimationTest, AStopOutsideLoopModeChangesNothing) {
    for (WrapMode mode : {WrapMode::Once, WrapMode::PingPong}) {
        AnimRig rig(Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
        rig.anim->animationMode = mode;
        rig.Enable();
        rig.anim->ShowCurveAnimation();
        rig.Frames(2);
        rig.anim->StopUIAnimation();
        EXPECT_FALSE(rig.anim->stopPlay);
        rig.Frames(2);
        ExpectVec(rig.pos(), Vec3(0.0f, 50.0f, 0.0f));
    }
}

TEST(UIAnimationTest, TimingFollowsDurationOnRealTimeAndTheDelayOnGameTime) {
    {
        // The last key at 0.5 s stretched to 2 s.
        AnimRig rig(Curve::Linear(0.0f, 0.0f, 0.5f, 1.0f));
        rig.anim->selfSetTime = true;
        rig.anim->duration = 2.0f;
        rig.Enable();
        rig.anim->ShowCurveAnimation();
        rig.Frames(8);
        ExpectVec(rig.pos(), Vec3(0.0f, 50.0f, 0.0f));
        rig.Frames(8);
        ExpectVec(rig.pos(), Vec3(0.0f, 100.0f, 0.0f));
        EXPECT_EQ(rig.completions, 0);
        rig.Frames(1);
        EXPECT_EQ(rig.completions, 1);
    }
    {
        // With the game paused the play itself would run, but the delay never ends.
        AnimRig rig(Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
        rig.anim->delay = 0.3f;
        rig.Enable();
        engine::Time::SetTimeScale(0.0f);
        rig.anim->ShowCurveAnimation();
        rig.Frames(20);
        ExpectVec(rig.pos(), Vec3(0.0f));
        engine::Time::SetTimeScale(1.0f);
        rig.Frames(3);  // 0.375 s of game time: the delay is over, the play under way
        EXPECT_GT(rig.pos().y, 0.0f);
    }
}

TEST(UIAnimationTest, ACurveOfOneKeyNeverPlaysNorCompletes) {
    AnimRig rig(Curve({{0.0f, 1.0f}}));
    rig.Enable();
    rig.anim->ShowCurveAnimation();
    rig.Frames(20);
    ExpectVec(rig.pos(), Vec3(0.0f));
    EXPECT_EQ(rig.completions, 0);
}

TEST(UIAnimationTest, ReArmingReplacesTheCompletionAndSetCallBackAddsToIt) {
    AnimRig rig(Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    rig.Enable();
    std::vector<int> order;
    rig.anim->ResetVector3UIAniamtion(WrapMode::Once, AnimationType::LocalScale, Vec3(1.0f),
                                      Vec3(2.0f), [&order] { order.push_back(1); });
    EXPECT_EQ(rig.go->transform()->localScale(), Vec3(1.0f));
    rig.anim->SetCallBack([&order] { order.push_back(2); });
    rig.anim->ShowCurveAnimation();
    rig.Frames(9);
    ExpectVec(rig.go->transform()->localScale(), Vec3(2.0f));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(rig.completions, 0);  // the rig's own action was dropped

    engine::LogCapture log;
    for (AnimationType bad : {AnimationType::ImgColor, AnimationType::GroupAlpha}) {
        rig.anim->ResetVector3UIAniamtion(WrapMode::Loop, bad, Vec3(5.0f), Vec3(6.0f), nullptr);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "ResetVector3UIAniamtion is Error"), 2);
    EXPECT_EQ(rig.anim->animationType, AnimationType::LocalScale);
    EXPECT_EQ(rig.anim->animationMode, WrapMode::Once);
    EXPECT_EQ(rig.anim->startVector3, Vec3(1.0f));
    EXPECT_TRUE(static_cast<bool>(rig.anim->callBack));
}

TEST(UIAnimationTest, TwoPlaysRunSideBySideAndEachRunsTheCompletionArmedAtItsEnd) {
    AnimRig rig(Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    rig.Enable();
    rig.anim->ShowCurveAnimation();
    rig.Frames(4);
    rig.anim->ShowCurveAnimation();  // at 0.125 s at once
    int second = 0;
    rig.anim->ResetVector3UIAniamtion(WrapMode::Once, AnimationType::LocalPosition, Vec3(0.0f),
                                      Vec3(0.0f, 100.0f, 0.0f), [&second] { ++second; });
    rig.Frames(5);  // the first play ends
    EXPECT_EQ(rig.completions, 0);
    EXPECT_EQ(second, 1);
    rig.Frames(2);
    EXPECT_EQ(second, 1);
    rig.Frames(1);  // and the second
    EXPECT_EQ(second, 2);
}

TEST(UIAnimationTest, ColourAndAlphaPlaysClampTheCurveAndNeverComplete) {
    AnimRig rig(Curve({{0.0f, 0.0f}, {0.5f, 1.5f}, {1.0f, 0.5f}}));
    rig.anim->animationType = AnimationType::GroupAlpha;
    rig.anim->startAlpha = 0.2f;
    rig.anim->targetAlpha = 0.6f;
    rig.Enable();
    auto* group = rig.go->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha(), 0.2f);
    rig.anim->ShowCurveAnimation();
    rig.Frames(4);  // curve 1.5, clamped to 1
    EXPECT_FLOAT_EQ(group->alpha(), 0.6f);
    rig.Frames(4);  // curve 0.5
    EXPECT_FLOAT_EQ(group->alpha(), 0.4f);
    rig.Frames(2);
    EXPECT_EQ(rig.completions, 0);

    engine::LogCapture log;
    rig.anim->animationType = AnimationType::ImgColor;
    rig.anim->ShowCurveAnimation();
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "UI Animation Error, Image NULL"));

    auto* img = rig.go->AddComponent<engine::Image>();
    rig.anim->startColor = {1.0f, 0.0f, 0.0f, 1.0f};
    rig.anim->targetColor = {0.0f, 0.0f, 1.0f, 0.0f};
    // Flipping plays from the old target back to the old start at once.
    rig.anim->FlipShowAniamtion();
    rig.Frames(8);
    EXPECT_EQ(img->color(), (engine::Color{0.5f, 0.0f, 0.5f, 0.5f}));
}

TEST(UIAnimationTest, AutoPlayRunsOnEveryEnableAndDisablingStopsALoop) {
    AnimRig rig(Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    rig.anim->autoPlay = true;
    rig.anim->animationMode = WrapMode::Loop;
    rig.Enable();
    rig.Frames(2);
    ExpectVec(rig.pos(), Vec3(0.0f, 25.0f, 0.0f));
    rig.go->SetActive(false);
    EXPECT_TRUE(rig.anim->stopPlay);
    rig.Enable();
    EXPECT_FALSE(rig.anim->stopPlay);
    // Back at the start, and one frame in at once.
    ExpectVec(rig.pos(), Vec3(0.0f, 12.5f, 0.0f));
    rig.Frames(3);
    ExpectVec(rig.pos(), Vec3(0.0f, 50.0f, 0.0f));
}

TEST(UIAnimationTest, TheEaseCurveIsBuiltOnlyWhenItsSettingsChange) {
    AnimRig rig{Curve()};
    rig.anim->UpdateEaseCurve();  // useEase off
    EXPECT_EQ(rig.anim->animationCurveShow.length(), 0);

    rig.anim->useEase = true;
    rig.anim->keyCount = 1;  // raised to two segments
    rig.anim->ease = EaseType::easeInQuad;
    rig.anim->UpdateEaseCurve();
    EXPECT_EQ(rig.anim->keyCount, 2);
    const auto& keys = rig.anim->animationCurveShow.keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FLOAT_EQ(keys[1].time, 0.5f);
    EXPECT_FLOAT_EQ(keys[1].value, 0.25f);
    EXPECT_FLOAT_EQ(keys[2].value, 1.0f);

    rig.anim->animationCurveShow = Curve();
    rig.anim->UpdateEaseCurve();  // same ease and count: left alone
    EXPECT_EQ(rig.anim->animationCurveShow.length(), 0);
    rig.anim->NotUseEaseCurve();
    rig.anim->keyCount = 4;
    rig.anim->UpdateEaseCurve();
    EXPECT_EQ(rig.anim->animationCurveShow.length(), 5);
    EXPECT_FLOAT_EQ(rig.anim->animationCurveShow.keys()[1].value, 0.0625f);
}

}  // namespace

namespace {

TEST(UIAnimationTest, EachVectorTypeOffsetsAndDrivesItsOwnProperty) {
    // The element sits under a parent moved 100 along x, so world and local differ.
    const struct {
        AnimationType type;
        Vec3 expectedLocalPos;
        Vec3 expectedLocalEuler;
        Vec3 expectedScale;
    } cases[] = {
        {AnimationType::LocalPosition, Vec3(1.0f, 7.0f, 3.0f), Vec3(0.0f, 10.0f, 0.0f), Vec3(2.0f)},
        {AnimationType::Position, Vec3(1.0f, 7.0f, 3.0f), Vec3(0.0f, 10.0f, 0.0f), Vec3(2.0f)},
        {AnimationType::LocalEulerAngles, Vec3(1.0f, 2.0f, 3.0f), Vec3(0.0f, 15.0f, 0.0f),
         Vec3(2.0f)},
        {AnimationType::EulerAngles, Vec3(1.0f, 2.0f, 3.0f), Vec3(0.0f, 15.0f, 0.0f), Vec3(2.0f)},
        {AnimationType::LocalScale, Vec3(1.0f, 2.0f, 3.0f), Vec3(0.0f, 10.0f, 0.0f),
         Vec3(2.0f, 7.0f, 2.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        AnimRig rig(Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f), Vec3(0.0f), Vec3(0.0f, 5.0f, 0.0f));
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->SetPosition(Vec3(100.0f, 0.0f, 0.0f));
        rig.go->transform()->SetParent(parent->transform(), false);
        rig.go->transform()->SetLocalPosition(Vec3(1.0f, 2.0f, 3.0f));
        rig.go->transform()->SetLocalEulerAngles(Vec3(0.0f, 10.0f, 0.0f));
        rig.go->transform()->SetLocalScale(Vec3(2.0f));
        rig.anim->animationType = c.type;
        rig.anim->valueType = ValueType::Offset;
        rig.Enable();
        rig.anim->ShowCurveAnimation();
        rig.Frames(9);
        EXPECT_EQ(rig.completions, 1);
        ExpectVec(rig.go->transform()->localPosition(), c.expectedLocalPos);
        ExpectVec(rig.go->transform()->localEulerAngles(), c.expectedLocalEuler);
        ExpectVec(rig.go->transform()->localScale(), c.expectedScale);
    }
}

}  // namespace
