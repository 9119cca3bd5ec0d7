#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"

using engine::GameObject;
using engine::Runtime;

namespace {

// ---- frame length -------------------------------------------------------------------

TEST(RuntimeFrameTest, OneFrameIsCutToTheMaximumAndBadLengthsCountAsNone) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float dt;
        float delta;  // what the frame counts as
        int fixedSteps;
    } cases[] = {
        {1.0f / 60.0f, 1.0f / 60.0f, 0},
        {0.05f, 0.05f, 2},
        {0.1f, 0.1f, 5},
        {0.25f, 0.1f, 5},
        {3.4e38f, 0.1f, 5},
        {inf, 0.1f, 5},
        {-inf, 0.0f, 0},
        {-1.0f, 0.0f, 0},
        {std::nanf(""), 0.0f, 0},
    };
    for (const auto& c : cases) {
        Runtime rt;
        int steps = 0;
        rt.AddFixedStepSystem([&](float) { ++steps; });
        rt.Tick(c.dt);
        EXPECT_FLOAT_EQ(rt.time().unscaledDeltaTime, c.delta) << c.dt;
        EXPECT_FLOAT_EQ(rt.time().deltaTime, c.delta) << c.dt;
        EXPECT_NEAR(rt.time().time, c.delta, 1e-6) << c.dt;
        EXPECT_EQ(steps, c.fixedSteps) << c.dt;
    }
}

TEST(RuntimeFrameTest, TimeScaleStopsOnNonsenseAndIsCapped) {
    Runtime rt;
    const struct {
        float set;
        float scale;
    } cases[] = {{2.0f, 2.0f}, {-3.0f, 0.0f}, {std::nanf(""), 0.0f}, {1e30f, 100.0f}};
    for (const auto& c : cases) {
        engine::Time::SetTimeScale(c.set);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.scale) << c.set;
    }
}

TEST(RuntimeFrameTest, FixedStepsOverTheCapAreDroppedNotOwed) {
    Runtime rt;
    int steps = 0;
    rt.AddFixedStepSystem([&](float) { ++steps; });
    // 0.1 s at four times speed owes 20 steps of 0.02 s; the cap runs 8.
    engine::Time::SetTimeScale(4.0f);
    rt.Tick(0.1f);
    EXPECT_EQ(steps, 8);
    // The other 12 are gone: an empty frame runs none, the next 0.02 s one.
    rt.Tick(0.0f);
    EXPECT_EQ(steps, 8);
    rt.Tick(0.005f);
    EXPECT_EQ(steps, 9);
}

// ---- systems changed while they step ---------------------------------------------------

struct Growth {
    Runtime* rt;
    std::vector<std::string>* calls;
    bool grown;
};

TEST(RuntimeSystemsTest, ASystemAddedDuringAStepJoinsAfterIt) {
    Runtime rt;
    std::vector<std::string> calls;
    Growth growth{&rt, &calls, false};
    // One pointer: the function keeps it inside the list's storage, which the
    // additions outgrow while this step still runs.
    rt.AddFrameBeginSystem([g = &growth](float) {
        if (!g->grown) {
            g->grown = true;
            for (int i = 0; i < 40; ++i) {
                g->rt->AddFrameBeginSystem([calls = g->calls](float) { calls->push_back("new"); });
            }
        }
        g->calls->push_back("first");
    });
    rt.Tick(0.01f);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    calls.clear();
    rt.Tick(0.01f);
    ASSERT_EQ(calls.size(), 41u);
    EXPECT_EQ(calls.front(), "first");
    EXPECT_EQ(calls.back(), "new");
}

TEST(RuntimeSystemsTest, ASystemRemovedDuringAStepFinishesItAndNeverRunsAgain) {
    Runtime rt;
    std::vector<std::string> calls;
    Runtime::SystemId self = 0;
    Runtime::SystemId later = 0;
    Runtime::SystemId joined = 0;
    // A capture too big for the function's own storage lives on the heap.
    const std::string name(48, 's');
    self = rt.AddFrameBeginSystem([&, name](float) {
        joined = rt.AddFrameBeginSystem([&](float) { calls.push_back("joined"); });
        rt.RemoveSystem(joined);
        rt.RemoveSystem(later);
        rt.RemoveSystem(self);
        calls.push_back(name.substr(0, 4));
    });
    later = rt.AddFrameBeginSystem([&](float) { calls.push_back("later"); });
    int others = 0;
    rt.AddFrameBeginSystem([&](float) { ++others; });
    rt.Tick(0.01f);
    rt.Tick(0.01f);
    EXPECT_EQ(calls, std::vector<std::string>{"ssss"});
    EXPECT_EQ(others, 2);
}

// ---- unloading a scene whose destroy hooks make objects -------------------------------

int g_destroyed = 0;
int g_updates = 0;
int g_disabled = 0;

// Makes its successor when destroyed, up to a last generation (none: forever).
class Spawner : public engine::Component {
public:
    Spawner(int generation, int last) : generation_(generation), last_(last) {}
    void Update() override { ++g_updates; }
    void OnDisable() override { ++g_disabled; }
    void OnDestroy() override {
        ++g_destroyed;
        if (last_ < 0 || generation_ < last_) {
            GameObject::Create("spawn")->AddComponent<Spawner>(generation_ + 1, last_);
        }
    }

private:
    int generation_;
    int last_;
};

class RuntimeUnloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_destroyed = 0;
        g_updates = 0;
        g_disabled = 0;
        rt.RegisterScene("Next", [](engine::Scene&) {});
    }
    engine::LogCapture log;
    Runtime rt;
};

TEST_F(RuntimeUnloadTest, UnloadDestroysWhatDestroyHooksMakeUntilTheSceneIsEmpty) {
    // Twenty generations: well past a few sweeps.
    GameObject::Create("spawn")->AddComponent<Spawner>(0, 20);
    rt.Tick(0.01f);
    EXPECT_EQ(g_updates, 1);
    ASSERT_TRUE(rt.LoadSceneNow("Next"));
    EXPECT_EQ(g_destroyed, 21);
    EXPECT_TRUE(rt.activeScene().Objects().empty());
    rt.Tick(0.01f);
    EXPECT_EQ(g_updates, 1);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(RuntimeUnloadTest, AHookThatNeverStopsMakingObjectsIsCutOffWithAnError) {
    GameObject::Create("spawn")->AddComponent<Spawner>(0, -1);
    rt.Tick(0.01f);
    ASSERT_TRUE(rt.LoadSceneNow("Next"));
    EXPECT_EQ(g_destroyed, 64);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].text,
              "Runtime: scene 'Untitled' still made objects after 64 unload passes; dropping 1 "
              "without their destroy hooks");
    // The dropped object left its services through OnDisable (65 of them in all)
    // and is out of every frame list.
    EXPECT_EQ(g_disabled, 65);
    rt.Tick(0.01f);
    rt.Tick(0.01f);
    EXPECT_EQ(g_updates, 1);
    EXPECT_EQ(g_destroyed, 64);
}

}  // namespace
