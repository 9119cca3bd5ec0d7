/*
 * Steps timers with ticks of known length and checks on which tick they fire. A timer created here
 * is attached to the LogicNodeMgr root, which ticks it and holds a reference until it completes or
 * is cancelled. The tests cover time, progress and frame timers in their one-shot and looping
 * modes, along with pausing, resetting, disabling and cancelling. The last test covers the named
 * delay tags of TimerManager.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "framework/LogicNodeMgr.h"
#include "framework/Timer.h"
#include "framework/TimerManager.h"

using engine::LogLevel;

namespace {

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The timers are stepped in frames longer than the runtime's cut.
        rt.time().maximumDeltaTime = 1.0f;
        // Creates the root and gives it one frame of zero length, so the tests count ticks from a
        // root that is already running.
        LogicNodeMgr::Instance();
        rt.Tick(0.0f);
    }
    void Ticks(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            rt.Tick(dt);
        }
    }
    engine::Runtime rt;
};

TEST_F(TimerTest, OnceDelayFiresOnTheFourthTickOfPointThreeAndDetaches) {
    int fired = 0;
    std::weak_ptr<Timer> weak;
    {
        auto t = Timer::DelayTimer(
            1.0f, [&] { ++fired; }, TimerMode::Once, true);
        // The local shared pointer ends with this block, so from here on the root alone keeps the
        // timer alive.
        weak = t;
        EXPECT_TRUE(LogicNodeMgr::Instance()->HasLogic(t.get()));
    }
    // Three ticks reach 0.9 s of the 1.0 s delay; the fourth makes 1.2 s and passes it.
    Ticks(3, 0.3f);
    EXPECT_EQ(fired, 0);
    rt.Tick(0.3f);
    EXPECT_EQ(fired, 1);
    Ticks(5, 0.3f);
    EXPECT_EQ(fired, 1);
    // Nobody holds it any more once the root let go.
    EXPECT_TRUE(weak.expired());
}

TEST_F(TimerTest, ExactLandingDoesNotFireButReportsFullProgress) {
    std::vector<float> progress;
    int fired = 0;
    auto delay = Timer::DelayTimer(
        0.5f, [&] { ++fired; }, TimerMode::Once, true);
    auto prog = Timer::ProgressTimer(
        0.5f, [&](float p) { progress.push_back(p); }, TimerMode::Once, true);
    // Quarters add up exactly in floating point, so the second tick lands on 0.5 s. Completion
    // needs the sum to exceed the duration, which happens at 0.75 s, where progress is held at 1.0
    // instead of 1.5.
    rt.Tick(0.25f);
    rt.Tick(0.25f);
    EXPECT_EQ(fired, 0);
    rt.Tick(0.25f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f, 1.0f}));
}

TEST_F(TimerTest, ZeroDurationAndZeroFramesFireOnFirstTick) {
    int time = 0, frame0 = 0, frame1 = 0;
    auto a = Timer::DelayTimer(
        0.0f, [&] { ++time; }, TimerMode::Once, true);
    auto b = Timer::FrameTimer(
        0, [&] { ++frame0; }, TimerMode::Once, true);
    auto c = Timer::FrameTimer(
        1, [&] { ++frame1; }, TimerMode::Once, true);
    // Frame timers count ticks, so they complete even when no time passes, and a count of 0
    // behaves like 1.
    rt.Tick(0.0f);  // no scaled time passes: the time timer waits
    EXPECT_EQ(time, 0);
    EXPECT_EQ(frame0, 1);
    EXPECT_EQ(frame1, 1);
    rt.Tick(0.01f);
    EXPECT_EQ(time, 1);
}

TEST_F(TimerTest, LoopDropsTheOvershoot) {
    std::vector<std::int64_t> firedAt;
    auto t = Timer::DelayTimer(
        1.0f, [&] { firedAt.push_back(engine::Time::FrameCount()); }, TimerMode::Loop, true);
    // Read before the first tick, so the recorded frame numbers can be compared as offsets from
    // it.
    const auto start = engine::Time::FrameCount();
    // The sum restarts from zero after each firing. Carrying the extra 0.2 s over would bring the
    // second firing forward from tick 8 to tick 7.
    Ticks(12, 0.3f);
    // 1.2 s, 2.4 s, 3.6 s: every fourth tick.
    EXPECT_EQ(firedAt, (std::vector<std::int64_t>{start + 4, start + 8, start + 12}));
}

TEST_F(TimerTest, LoopStopRewindsAndPausesUntilResumed) {
    int fired = 0;
    auto t = Timer::DelayTimer(
        0.5f, [&] { ++fired; }, TimerMode::LoopStop, true);
    // It fires on the third tick at 0.6 s; the remaining two ticks add nothing because the timer
    // has paused itself.
    Ticks(5, 0.2f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(t->IsAccuming());
    EXPECT_FLOAT_EQ(t->TimerAccum(), 0.0f);
    // It stays attached while paused, which is what lets Resume start another round.
    EXPECT_TRUE(LogicNodeMgr::Instance()->HasLogic(t.get()));
    t->Resume();
    Ticks(3, 0.2f);
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, NotAutoStartedStaysSilentUntilResetOrResume) {
    int fired = 0;
    auto t = Timer::DelayTimer(
        0.1f, [&] { ++fired; }, TimerMode::Once, false);
    Ticks(5, 0.1f);
    EXPECT_EQ(fired, 0);
    t->Reset();
    // The first tick lands on the 0.1 s limit and the second passes it.
    Ticks(2, 0.1f);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, DisabledTimerIgnoresResetAndTicksButResumeStillArms) {
    int fired = 0;
    auto t = Timer::DelayTimer(
        0.5f, [&] { ++fired; }, TimerMode::Once, true);
    rt.Tick(0.3f);
    t->SetIsEnabele(false);
    t->Pause();
    // While disabled, Reset neither rewinds the 0.3 s gathered so far nor starts the timer again.
    t->Reset();
    EXPECT_FALSE(t->IsAccuming());
    EXPECT_FLOAT_EQ(t->TimerAccum(), 0.3f);
    t->Resume();
    EXPECT_TRUE(t->IsAccuming());
    Ticks(3, 0.3f);
    EXPECT_EQ(fired, 0);
    t->SetIsEnabele(true);
    // Adds to the retained 0.3 s, giving 0.6 s and passing the 0.5 s limit.
    rt.Tick(0.3f);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, FrameTimersPauseResumeAndLoopOnTheirFrameCount) {
    int fired = 0;
    auto t = Timer::FrameTimer(
        3, [&] { ++fired; }, TimerMode::Loop, true);
    Ticks(2, 0.01f);
    t->Pause();
    // Ticks during the pause do not count, so the two frames counted before it need one more after
    // Resume.
    Ticks(5, 0.01f);
    EXPECT_EQ(fired, 0);
    t->Resume();
    rt.Tick(0.01f);
    EXPECT_EQ(fired, 1);
    // The loop restarts the frame count rather than completing again at once.
    Ticks(2, 0.01f);
    EXPECT_EQ(fired, 1);
    rt.Tick(0.01f);
    EXPECT_EQ(fired, 2);
    t->Reset();
    EXPECT_EQ(t->TimerCurFrame(), 0);
}

TEST_F(TimerTest, CancelDetachesAndMissingCallbacksAreRefused) {
    engine::LogCapture log;
    int fired = 0;
    auto t = Timer::DelayTimer(
        0.1f, [&] { ++fired; }, TimerMode::Once, true);
    // Cancelled before its first tick. The test still holds the timer, so its pointer remains
    // valid for the lookup below.
    t->Cancel();
    Ticks(3, 0.1f);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(LogicNodeMgr::Instance()->HasLogic(t.get()));

    // A missing callback gives a null timer and an error in the log, so callers must be ready for
    // null.
    EXPECT_EQ(Timer::DelayTimer(1.0f, nullptr, TimerMode::Once, true), nullptr);
    EXPECT_EQ(Timer::ProgressTimer(1.0f, nullptr, TimerMode::Once, true), nullptr);
    EXPECT_EQ(Timer::FrameTimer(1, nullptr, TimerMode::Once, true), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Timer::DelayTimer-> delayCallBack is Null"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Timer::ProgressTimer-> progressCallBack is Null"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Timer::FrameTimer-> frameCallBack is Null"));
}

TEST_F(TimerTest, CancelWithoutARootCreatesNone) {
    auto t = Timer::DelayTimer(
        0.1f, [] {}, TimerMode::Once, true);
    rt.Destroy(LogicNodeMgr::Instance()->gameObject());
    rt.Tick(0.01f);
    ASSERT_FALSE(LogicNodeMgr::IsInitialized());
    // Cancel has to check whether a root exists before using it, because asking for the instance
    // would create one.
    t->Cancel();
    EXPECT_FALSE(LogicNodeMgr::IsInitialized());
}

TEST_F(TimerTest, TimerMadeInsideACallbackStartsAtTheNextLogicFrame) {
    int inner = 0;
    std::shared_ptr<Timer> second;
    auto first = Timer::DelayTimer(
        0.0f,
        [&] {
            second = Timer::FrameTimer(
                1, [&] { ++inner; }, TimerMode::Once, true);
        },
        TimerMode::Once, true);
    // The inner timer needs one frame, yet the tick that creates it does not count for it; it
    // completes on the following one.
    rt.Tick(0.01f);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(inner, 0);
    rt.Tick(0.01f);
    EXPECT_EQ(inner, 1);
}

TEST_F(TimerTest, DelayTagsThrottleAndExpire) {
    engine::LogCapture log;
    TimerManager* tm = TimerManager::Instance();
    EXPECT_EQ(tm->gameObject()->name(), "TimerManager");
    tm->AddDelayTag("StandRecord", 0.15f);
    EXPECT_TRUE(tm->IsInDelay("StandRecord"));
    // The tag has 0.05 s left here, so adding it again is refused with a warning.
    rt.Tick(0.1f);
    tm->AddDelayTag("StandRecord", 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "无法添加相同的标签，请检测是否该标签已经添加，或者还在延迟中！"),
              1);
    // At 0.2 s the original 0.15 s has run out; had the second add been accepted, the tag would
    // still be active.
    rt.Tick(0.1f);
    // The refused second add did not extend the delay.
    EXPECT_FALSE(tm->IsInDelay("StandRecord"));
    EXPECT_FALSE(tm->IsInDelay("UpgradeCount"));
}

}  // namespace
