/*
 * Checks where in a frame a routine resumes and what ends it. A marker component and the runner's
 * routines write into one shared global list, so the order of entries shows where a resume fell.
 * Starting a routine runs it at once up to its first wait; later ticks resume it until it
 * finishes, throws, is stopped, or loses its object to deactivation or destruction. Some tests
 * count loop turns instead of reading the list. The last test leaves the scheduler aside and
 * checks the pool that hands out routine frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/RoutineFrames.h"
#include "engine/Runtime.h"

using engine::GameObject;
using engine::Routine;
namespace Wait = engine::Wait;

namespace {

// Marks where in the frame things happen, so a resume point can be told apart.
std::vector<std::string> g_trace;

class Marker : public engine::Component {
public:
    void FixedUpdate() override { g_trace.push_back("fixed"); }
    void Update() override { g_trace.push_back("update"); }
    void LateUpdate() override { g_trace.push_back("late"); }
};

class Runner : public engine::Component {
public:
    // Waits twice on the same kind, so a test can see that the second wait takes its own turn and
    // does not fall together with the first.
    Routine Steps(engine::WaitKind kind, double seconds) {
        g_trace.push_back("begin");
        for (int i = 0; i < 2; ++i) {
            switch (kind) {
                case engine::WaitKind::Seconds:
                    co_await Wait::Seconds(seconds);
                    break;
                case engine::WaitKind::Realtime:
                    co_await Wait::Realtime(seconds);
                    break;
                case engine::WaitKind::NextFrame:
                    co_await Wait::NextFrame();
                    break;
                case engine::WaitKind::EndOfFrame:
                    co_await Wait::EndOfFrame();
                    break;
                case engine::WaitKind::FixedStep:
                    co_await Wait::FixedStep();
                    break;
                // Other kinds do not wait at all: the loop would run through both rounds in one
                // go.
                default:
                    break;
            }
            g_trace.push_back("resume" + std::to_string(i));
        }
    }

    // Counts before waiting, so starting it already gives 1 and each resume adds 1. The counter
    // must outlive the routine.
    Routine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await Wait::NextFrame();
        }
    }

    Routine DeactivateSelf() {
        co_await Wait::NextFrame();
        gameObject()->SetActive(false);
        g_trace.push_back("after deactivate");
        co_await Wait::NextFrame();
        g_trace.push_back("never");
    }

    Routine Throws() {
        // Waiting first makes the exception surface inside a tick, not in the call that starts the
        // routine.
        co_await Wait::NextFrame();
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is global and still holds entries from the test before; the second clear drops
        // what the starting tick wrote.
        g_trace.clear();
        GameObject* go = GameObject::Create("r");
        go->AddComponent<Marker>();
        runner = go->AddComponent<Runner>();
        rt.Tick(0.0f);  // starts the marker
        g_trace.clear();
    }
    engine::Runtime rt;
    Runner* runner = nullptr;
};

TEST_F(RoutineTest, EachWaitResumesAtItsPointOfTheFrame) {
    struct Case {
        engine::WaitKind kind;
        std::vector<std::string> frame1;
        std::vector<std::string> frame2;
    };
    const std::vector<Case> cases = {
        {engine::WaitKind::NextFrame,
         {"fixed", "update", "resume0", "late"},
         {"fixed", "update", "resume1", "late"}},
        {engine::WaitKind::EndOfFrame,
         {"fixed", "update", "late", "resume0"},
         {"fixed", "update", "late", "resume1"}},
        {engine::WaitKind::FixedStep,
         {"fixed", "resume0", "update", "late"},
         {"fixed", "resume1", "update", "late"}},
    };
    for (const Case& c : cases) {
        g_trace.clear();
        runner->StartRoutine(runner->Steps(c.kind, 0));
        EXPECT_EQ(g_trace, std::vector<std::string>{"begin"});
        g_trace.clear();
        rt.Tick(0.02f);
        EXPECT_EQ(g_trace, c.frame1) << static_cast<int>(c.kind);
        g_trace.clear();
        rt.Tick(0.02f);
        EXPECT_EQ(g_trace, c.frame2) << static_cast<int>(c.kind);
        // Finish any end-of-frame leftovers before the next case.
        rt.Tick(0.02f);
    }
}

TEST_F(RoutineTest, EndOfFrameWaitStartedInUpdateResumesThatSameFrame) {
    struct Starter : engine::Component {
        Runner* runner = nullptr;
        int updates = 0;
        void Update() override {
            // The first update falls in the tick that starts this component, so the routine begins
            // in the middle of the next tick, the traced one.
            if (++updates == 2) {
                runner->StartRoutine(runner->Steps(engine::WaitKind::EndOfFrame, 0));
            }
        }
    };
    auto* s = runner->gameObject()->AddComponent<Starter>();
    s->runner = runner;
    rt.Tick(0.02f);  // starts the starter
    g_trace.clear();
    rt.Tick(0.02f);
    // The end of the frame is still ahead when the routine begins, so its wait is met in this
    // frame and not one later.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"fixed", "update", "begin", "late", "resume0"}));
}

TEST_F(RoutineTest, SecondsCountScaledTimeAndRealtimeDoesNot) {
    engine::Time::SetTimeScale(0.5f);
    runner->StartRoutine(runner->Steps(engine::WaitKind::Seconds, 0.1));
    g_trace.clear();
    for (int i = 0; i < 3; ++i) {
        rt.Tick(0.1f);  // 0.05 scaled each
    }
    std::vector<std::string> resumes;
    for (auto& s : g_trace) {
        if (s.rfind("resume", 0) == 0) {
            resumes.push_back(s);
        }
    }
    // Each tick adds 0.05 of scaled time: the wait of 0.1 ends after two ticks, and the third
    // brings the next wait only to 0.05. Counted in real time, two ticks would have ended both
    // waits.
    EXPECT_EQ(resumes, std::vector<std::string>{"resume0"});

    g_trace.clear();
    // The first routine still has a wait pending and could add its own entries to the list.
    runner->StopAllRoutines();
    runner->StartRoutine(runner->Steps(engine::WaitKind::Realtime, 0.1));
    rt.Tick(0.1f);
    // One tick covers the whole 0.1 in real time, where scaled time would give 0.05 and no resume.
    // With "late" as the last entry, the resume came before LateUpdate.
    EXPECT_EQ(g_trace.back(), "late");
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "resume0"), g_trace.end());
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsOneFrame) {
    runner->StartRoutine(runner->Steps(engine::WaitKind::Seconds, 0.0));
    EXPECT_EQ(g_trace, std::vector<std::string>{"begin"});
    rt.Tick(0.02f);
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "resume0"), g_trace.end());
    // The second zero wait needs a frame of its own as well.
    EXPECT_EQ(std::find(g_trace.begin(), g_trace.end(), "resume1"), g_trace.end());
}

TEST_F(RoutineTest, StopByHandleByNameAndAll) {
    int a = 0, b = 0, c = 0;
    auto ha = runner->StartRoutine(runner->Forever(&a));
    runner->StartRoutine("named", runner->Forever(&b));
    runner->StartRoutine(runner->Forever(&c));
    rt.Tick(0.01f);
    // One turn from the start and one from the tick. After the two stops only c goes on, reaching
    // 3.
    EXPECT_EQ(a, 2);
    runner->StopRoutine(ha);
    runner->StopRoutine("named");
    rt.Tick(0.01f);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    runner->StopAllRoutines();
    rt.Tick(0.01f);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(rt.routines().RunningCount(), 0);
}

TEST_F(RoutineTest, StopAllStillFindsARoutineAfterItsSiblingsEndedOrWereStopped) {
    int n = 0, m = 0;
    runner->StartRoutine(runner->Steps(engine::WaitKind::NextFrame, 0.0));
    auto stopped = runner->StartRoutine(runner->Forever(&m));
    runner->StartRoutine(runner->Forever(&n));
    // Taking out the middle routine and letting the first end by itself leaves one whose earlier
    // neighbours are both gone; StopAllRoutines must still reach it.
    runner->StopRoutine(stopped);
    for (int i = 0; i < 3; ++i) {
        rt.Tick(0.01f);  // the steps end on their own meanwhile
    }
    ASSERT_EQ(rt.routines().RunningCount(), 1);
    runner->StopAllRoutines();
    const int after = n;
    rt.Tick(0.01f);
    EXPECT_EQ(n, after);
    EXPECT_EQ(rt.routines().RunningCount(), 0);
}

TEST_F(RoutineTest, RoutinesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
    int n = 0;
    runner->StartRoutine(runner->Forever(&n));
    runner->gameObject()->SetActive(false);
    runner->gameObject()->SetActive(true);
    rt.Tick(0.01f);
    // This 1 dates from the start: deactivating ended the routine, and activating the object again
    // does not bring it back.
    EXPECT_EQ(n, 1);

    runner->StartRoutine(runner->Forever(&n));
    rt.Destroy(runner);
    rt.Tick(0.01f);  // resumes once more, then the destroy at the frame's end ends it
    const int after = n;
    rt.Tick(0.01f);
    EXPECT_EQ(n, after);
    EXPECT_EQ(rt.routines().RunningCount(), 0);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsObjectEndsAtItsNextWait) {
    runner->StartRoutine(runner->DeactivateSelf());
    rt.Tick(0.01f);
    // The first tick resumes the routine, which deactivates its object and still runs on to the
    // next wait. This second tick would write "never" if the routine had survived.
    rt.Tick(0.01f);
    EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "after deactivate"), g_trace.end());
    EXPECT_EQ(std::find(g_trace.begin(), g_trace.end(), "never"), g_trace.end());
    EXPECT_EQ(rt.routines().RunningCount(), 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    engine::LogCapture log;
    int n = 0;
    runner->gameObject()->SetActive(false);
    // Calling Forever alone runs none of its body, so n stays 0 when the start is refused. The
    // handle that comes back tests false.
    EXPECT_FALSE(runner->StartRoutine(runner->Forever(&n)));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(log.Problems().size(), 1u);
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    engine::LogCapture log;
    int n = 0;
    runner->StartRoutine(runner->Throws());
    runner->StartRoutine(runner->Forever(&n));
    rt.Tick(0.01f);
    rt.Tick(0.01f);
    // One turn at the start plus two ticks: the counting routine misses no frame, though the other
    // one threw in the first tick.
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Routine ended by an exception: boom"));
    EXPECT_EQ(rt.routines().RunningCount(), 1);
}

}  // namespace

namespace {

// A frame given back is handed out again for any size of its class, and the
// largest pooled class ends at kLargest; sanitizer builds keep every frame on the
// heap, so there is nothing to reuse there.
TEST(RoutineFramesTest, FramesOfAClassAreReusedAndLargeOnesAreNotKept) {
    using engine::RoutineFrames;
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "frames come from the heap under the address sanitizer";
#endif
    void* a = RoutineFrames::Allocate(100);
    // Idle frames may be left from earlier tests, so later counts are compared with this one and
    // not with zero.
    const std::size_t idle = RoutineFrames::idleCount();
    RoutineFrames::Release(a, 100);
    EXPECT_EQ(RoutineFrames::idleCount(), idle + 1);
    // 100 and 65 bytes both round up to 128.
    void* b = RoutineFrames::Allocate(65);
    // Getting the same address back needs the frame released last to be handed out first, whatever
    // else is idle in its class.
    EXPECT_EQ(b, a);
    EXPECT_EQ(RoutineFrames::idleCount(), idle);
    // 129 bytes is the next class: the idle frame of 128 does not serve it.
    RoutineFrames::Release(b, 65);
    void* c = RoutineFrames::Allocate(129);
    EXPECT_NE(c, a);
    RoutineFrames::Release(c, 129);

    // One byte past the limit: releasing this frame leaves the idle count as it was, so it is not
    // kept for reuse.
    void* big = RoutineFrames::Allocate(RoutineFrames::kLargest + 1);
    const std::size_t before = RoutineFrames::idleCount();
    RoutineFrames::Release(big, RoutineFrames::kLargest + 1);
    EXPECT_EQ(RoutineFrames::idleCount(), before);
}

}  // namespace
