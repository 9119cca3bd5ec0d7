#include "render/RenderScale.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using render::RenderScalePolicy;
using render::SceneQuality;

// A clock the test moves: each frame lasts what `cost` says for the rung drawn.
struct FakeFrames {
    explicit FakeFrames(RenderScalePolicy& p) : policy(p) {}

    RenderScalePolicy& policy;
    double now = 100.0;
    std::vector<std::size_t> changes;

    void Run(double seconds, const std::function<double(std::size_t)>& cost) {
        const double end = now + seconds;
        while (now < end) {
            now += cost(policy.rung());
            if (policy.Frame(now)) {
                changes.push_back(policy.rung());
            }
        }
    }
    void Run(double seconds, double frame) {
        Run(seconds, [frame](std::size_t) { return frame; });
    }
};

constexpr double kSlow = 1.0 / 30.0;
constexpr double kQuick = 1.0 / 60.0;

TEST(RenderScalePolicyTest, LongFramesStepDownARungAtATimeToTheFloorAndQuickOnesBackUp) {
    RenderScalePolicy policy;
    FakeFrames frames(policy);
    policy.Frame(frames.now);
    EXPECT_EQ(policy.quality(), (SceneQuality{1.0f, true}));

    // Multisampling goes first, within one window of 20 long frames.
    frames.Run(20 * kSlow + 1e-6, kSlow);
    EXPECT_EQ(policy.quality(), (SceneQuality{1.0f, false}));
    // Then the resolution, one step per window, down to half and no further.
    frames.Run(10.0, kSlow);
    EXPECT_EQ(frames.changes, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(policy.quality(), (SceneQuality{0.5f, false}));

    // Quick frames: a step up after two seconds of them, one at a time.
    frames.changes.clear();
    frames.Run(1.9, kQuick);
    EXPECT_EQ(policy.rung(), 5u);
    frames.Run(0.2, kQuick);
    EXPECT_EQ(policy.rung(), 4u);
    frames.Run(20.0, kQuick);
    EXPECT_EQ(frames.changes, (std::vector<std::size_t>{4, 3, 2, 1, 0}));
    EXPECT_EQ(policy.quality(), (SceneQuality{1.0f, true}));
}

TEST(RenderScalePolicyTest, HitchesAndGapsAreNotSlowFrames) {
    struct Case {
        const char* name;
        std::function<double(int)> frame;
    };
    const Case cases[] = {
        // A garbage collection or a texture upload now and then.
        {"two hitches a window", [](int i) { return i % 20 < 2 ? 0.2 : kQuick; }},
        // The page was hidden: the next frame comes seconds later.
        {"a hidden page", [](int i) { return i % 100 == 99 ? 5.0 : kQuick; }},
        // 90 and 120 Hz displays, and 60 Hz with its jitter.
        {"120 Hz", [](int) { return 1.0 / 120.0; }},
        {"60 Hz jitter", [](int i) { return i % 2 == 0 ? 0.0150 : 0.0183; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderScalePolicy policy;
        double now = 0.0;
        policy.Frame(now);
        for (int i = 0; i < 2000; ++i) {
            now += c.frame(i);
            policy.Frame(now);
            ASSERT_EQ(policy.rung(), 0u) << "frame " << i;
        }
    }
}

TEST(RenderScalePolicyTest, EveryOtherRefreshIsSlowButAGapIsNotQuickTime) {
    RenderScalePolicy policy;
    FakeFrames frames(policy);
    policy.Frame(frames.now);
    // 18 ms of work at 60 Hz shows a frame every other refresh half the time.
    int i = 0;
    frames.Run(1.0, [&i](std::size_t) { return ++i % 2 == 0 ? 1.0 / 60.0 : 1.0 / 30.0; });
    EXPECT_GE(policy.rung(), 1u);

    // On a low rung, a hidden page's gap counts as no quick time at all.
    RenderScalePolicy low;
    FakeFrames lowFrames(low);
    low.Frame(lowFrames.now);
    lowFrames.Run(2.0, kSlow);
    const std::size_t rung = low.rung();
    ASSERT_GT(rung, 0u);
    lowFrames.Run(1.5, kQuick);
    lowFrames.now += 10.0;
    low.Frame(lowFrames.now);
    lowFrames.Run(1.5, kQuick);
    EXPECT_EQ(low.rung(), rung);
    lowFrames.Run(0.6, kQuick);
    EXPECT_EQ(low.rung(), rung - 1);
}

TEST(RenderScalePolicyTest, AFrameOnTheEdgeSettlesInsteadOfFlickering) {
    RenderScalePolicy policy;
    FakeFrames frames(policy);
    policy.Frame(frames.now);
    // Full size without multisampling is too slow; 0.85 holds 60 fps.
    frames.Run(120.0, [](std::size_t rung) { return rung <= 1 ? 0.025 : kQuick; });
    // Each failed step up doubles the wait: 2, 4, 8, 16, 16, 16... seconds
    // between tries, instead of one every two seconds.
    int raises = 0;
    for (std::size_t k = 1; k < frames.changes.size(); ++k) {
        raises += frames.changes[k] < frames.changes[k - 1] ? 1 : 0;
    }
    EXPECT_GE(raises, 4);
    EXPECT_LE(raises, 10);
    EXPECT_EQ(policy.raiseWait(), 16.0);
    EXPECT_EQ(policy.quality().scale, 0.85f);
    // A step up that holds puts the wait back.
    frames.Run(70.0, kQuick);
    EXPECT_EQ(policy.rung(), 0u);
    EXPECT_EQ(policy.raiseWait(), 2.0);
}

TEST(RenderScalePolicyTest, TheFloorAndTheContextBoundTheRungs) {
    struct Case {
        int height;
        bool multisample;
        SceneQuality top, bottom;
    };
    const Case cases[] = {
        // A phone's backing store: half of it is still 844 rows.
        {1688, true, {1.0f, true}, {0.5f, false}},
        // A small window keeps 640 rows of scene at least.
        {960, true, {1.0f, true}, {0.75f, false}},
        {640, false, {1.0f, false}, {1.0f, false}},
        {0, true, {1.0f, true}, {1.0f, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        RenderScalePolicy policy;
        policy.SetFloor(RenderScalePolicy::FloorFor(c.height));
        policy.SetMultisampleAvailable(c.multisample);
        FakeFrames frames(policy);
        policy.Frame(frames.now);
        EXPECT_EQ(policy.quality(), c.top);
        frames.Run(30.0, 0.05);
        EXPECT_EQ(policy.quality(), c.bottom);
        frames.Run(30.0, kQuick);
        EXPECT_EQ(policy.quality(), c.top);
    }
    // A floor raised below the current rung lifts it at once.
    RenderScalePolicy policy;
    FakeFrames frames(policy);
    policy.Frame(frames.now);
    frames.Run(30.0, 0.05);
    ASSERT_EQ(policy.quality().scale, 0.5f);
    policy.SetFloor(0.8f);
    EXPECT_EQ(policy.quality().scale, 0.85f);
}

}  // namespace
