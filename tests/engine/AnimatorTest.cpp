/*
 * Drives an animator frame by frame and checks its states, playback clock, clip events and error
 * messages. The fixture builds one object with an animator and an event recorder. A test sets
 * parameters or swaps in a small controller of its own, steps the runtime with Run or Tick, then
 * reads both. Parameters and triggers act when a frame runs, so the tests tick between a change
 * and the check on the state it leads to.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/AnimalModels.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using engine::Runtime;

namespace {

// Stands in for the footstep relay: records every event it hears.
class EventLog : public engine::Component, public engine::AnimationEventReceiver {
public:
    void OnAnimationEvent(const std::string& method) override {
        events.push_back(method);
        // Footsteps have their own counter, which a test can set back to zero while the full list
        // goes on growing.
        if (method == "ValidRecord") {
            ++footsteps;
        }
    }
    int Count(const std::string& method) const {
        int n = 0;
        for (const auto& e : events) {
            n += e == method ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> events;
    int footsteps = 0;
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Several cases step long frames on purpose: let them through whole.
        rt.time().maximumDeltaTime = 10.0f;
        go = GameObject::Create("Animal");
        animator = go->AddComponent<Animator>();
        animator->SetController(content::AnimalController());
        log = go->AddComponent<EventLog>();
    }
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        // Rounds to the nearest whole number of frames, because the division can come out just
        // below it: 6.5 / 1.3 must give 5 frames, not 4.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            rt.Tick(dt);
        }
    }

    Runtime rt;
    GameObject* go = nullptr;
    Animator* animator = nullptr;
    EventLog* log = nullptr;
};

// One row of the rate test. Speed times seconds gives the passes played, and a pass holds one
// footstep, so 0.5 x 10 s expects 5, whatever dt is.
struct RateCase {
    float speed;
    float dt;
    float seconds;
    int footsteps;
};

class AnimatorFootstepRate : public AnimatorTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(AnimatorFootstepRate, OneFootstepPerPassAtAnySpeedAndFrameStep) {
    const RateCase c = GetParam();
    animator->SetSpeed(c.speed);
    animator->SetBool("Move", true);
    // Move has to be set too, or the animator would fall back to Idle during the run.
    animator->Play("Move");
    Run(c.seconds, c.dt);
    EXPECT_EQ(log->footsteps, c.footsteps);
    EXPECT_EQ(animator->CurrentState(), "Move");
    EXPECT_NEAR(animator->NormalizedTime(), c.speed * c.seconds, 1e-3);
}

// The long-frame rows split their time into whole frames: 6.5 s in steps of 1.3 s is 5 frames,
// each worth 2.6 passes at speed 2, so a single frame has to report two or three footsteps to
// reach 13.
INSTANTIATE_TEST_SUITE_P(
    AnimatorSpeeds, AnimatorFootstepRate,
    ::testing::Values(RateCase{1.0f, 1.0f / 60.0f, 6.0f, 6}, RateCase{2.0f, 1.0f / 60.0f, 6.0f, 12},
                      RateCase{0.5f, 1.0f / 60.0f, 6.0f, 3}, RateCase{0.0f, 1.0f / 60.0f, 3.0f, 0},
                      // Frames longer than a pass.
                      RateCase{1.0f, 0.7f, 7.0f, 7}, RateCase{2.0f, 1.3f, 6.5f, 13},
                      RateCase{0.5f, 2.5f, 10.0f, 5}));

TEST_F(AnimatorTest, StateSpeedAndSpeedParameterMultiplyThePlaybackSpeed) {
    auto c = std::make_shared<AnimatorController>("Walker");
    c->AddFloat("Pace", 1.0f);
    c->AddClip({"Walk", 2.0f, true, {{0.25f, "Step"}}});
    c->AddState("Walk", "Walk", 0.5f, "Pace");
    animator->SetController(c);
    animator->SetFloat("Pace", 4.0f);
    animator->SetSpeed(1.5f);
    Run(2.0f);
    // 1.5 x 0.5 x 4 / 2 s = 1.5 passes a second.
    EXPECT_NEAR(animator->NormalizedTime(), 3.0, 1e-3);
    EXPECT_EQ(log->Count("Step"), 3);
}

TEST_F(AnimatorTest, BoolsMoveBetweenIdleMoveAndRun) {
    struct Step {
        const char* param;
        bool value;
        const char* expected;
    };
    // The rows build on each other, so their order matters: Run stays set after the first row,
    // which is why the second ends in Run rather than Move.
    const Step steps[] = {
        {"Run", true, "Idle"},  // running needs moving first
        {"Move", true, "Run"},  // Idle -> Move, and Run is already set: Move -> Run next frame
        {"Run", false, "Move"}, {"Run", true, "Run"},   {"Move", false, "Idle"},
        {"Run", false, "Idle"}, {"Move", true, "Move"},
    };
    for (const Step& s : steps) {
        animator->SetBool(s.param, s.value);
        Run(0.1f);
        EXPECT_EQ(animator->CurrentState(), s.expected)
            << "after " << s.param << " = " << (s.value ? "true" : "false");
    }
}

TEST_F(AnimatorTest, DeathTriggerWinsFromAnyStateAndIsUsedUp) {
    for (const char* start : {"Idle", "Move", "Run", "Celebrate"}) {
        animator->Rebind();
        // Move and Run are set to suit the start state; otherwise a transition would leave it in
        // the six frames before the check. Celebrate lasts 1.5 s, so 0.1 s does not end it.
        animator->SetBool("Move", std::string(start) == "Move" || std::string(start) == "Run");
        animator->SetBool("Run", std::string(start) == "Run");
        animator->Play(start);
        Run(0.1f);
        ASSERT_EQ(animator->CurrentState(), start);

        animator->SetTrigger("Death");
        rt.Tick(1.0f / 60.0f);
        EXPECT_EQ(animator->CurrentState(), "Death") << "from " << start;
        EXPECT_FALSE(animator->GetTrigger("Death"));
    }
    // Firing it again does not restart the fall.
    Run(0.5f);
    // Half a second into a fall of 1.2 s the time is still running, so a larger value afterwards
    // means the fall went on; a restart would have put it back near zero.
    const double before = animator->NormalizedTime();
    animator->SetTrigger("Death");
    rt.Tick(1.0f / 60.0f);
    EXPECT_EQ(animator->CurrentState(), "Death");
    EXPECT_GT(animator->NormalizedTime(), before);
}

TEST_F(AnimatorTest, DeathEndsTheFootstepsAndHoldsItsLastPose) {
    animator->SetBool("Move", true);
    Run(1.2f);
    const int stepsBefore = log->footsteps;
    animator->SetTrigger("Death");
    Run(5.0f);
    EXPECT_EQ(animator->CurrentState(), "Death");
    EXPECT_EQ(log->footsteps, stepsBefore);
    // The clock stops at the end of the clip: after 5 s the state time reads 1.2 s and the phase
    // is exactly 1, where a looping state would have wrapped.
    EXPECT_FLOAT_EQ(animator->Phase(), 1.0f);
    EXPECT_DOUBLE_EQ(animator->NormalizedTime(), 1.0);
    EXPECT_FLOAT_EQ(animator->StateTime(), 1.2f);
}

TEST_F(AnimatorTest, ANonLoopingClipFiresItsEventOnceHoweverLongItHolds) {
    auto c = std::make_shared<AnimatorController>("Fall");
    c->AddClip({"Fall", 1.2f, false, {{1.0f, "Fallen"}}});
    c->AddState("Fall", "Fall");
    animator->SetController(c);
    Run(5.0f);
    // The clip ends after 1.2 s and its pose then holds for 3.8 s; those frames must not report
    // the event again.
    EXPECT_EQ(log->Count("Fallen"), 1);
    EXPECT_FLOAT_EQ(animator->Phase(), 1.0f);
}

TEST_F(AnimatorTest, FinishWalkEndsInCelebrationEvenWhenMoveDropsTheSameFrame) {
    animator->SetBool("Move", true);
    Run(1.0f);
    ASSERT_EQ(animator->CurrentState(), "Move");
    // The finish routine clears Move and fires Celebrate together; any-state
    // transitions come first, so the animal does not drop back to Idle.
    animator->SetBool("Move", false);
    animator->SetTrigger("Celebrate");
    Run(1.0f);
    EXPECT_EQ(animator->CurrentState(), "Celebrate");
    // One second of a 1.5 s clip is a phase of about 0.667. The 0.02 allowed is 0.03 s, more than
    // one frame.
    EXPECT_NEAR(animator->Phase(), 1.0f / 1.5f, 0.02f);
    // One 1.5 s pass of the cheer, then back to standing.
    Run(1.0f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, OnlyTheTriggerATransitionTestsIsUsedUp) {
    // Both triggers are pending at once. Death is taken first and uses up only itself; Celebrate
    // stays set and fires one frame later, out of Death.
    animator->SetTrigger("Death");
    animator->SetTrigger("Celebrate");
    rt.Tick(1.0f / 60.0f);
    EXPECT_EQ(animator->CurrentState(), "Death");
    EXPECT_TRUE(animator->GetTrigger("Celebrate"));
    rt.Tick(1.0f / 60.0f);
    EXPECT_EQ(animator->CurrentState(), "Celebrate");
    EXPECT_FALSE(animator->GetTrigger("Celebrate"));

    animator->Play("Idle");
    animator->SetTrigger("Death");
    animator->ResetTrigger("Death");
    Run(0.5f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, FloatConditionsCompareStrictly) {
    auto c = std::make_shared<AnimatorController>("Stamina");
    c->AddFloat("Stamina", 1.0f);
    c->AddState("Fresh", "");
    c->AddState("Tired", "");
    c->AddTransition("Fresh", "Tired").WhenLess("Stamina", 0.3f);
    c->AddTransition("Tired", "Fresh").WhenGreater("Stamina", 0.6f);
    animator->SetController(c);
    // 0.3 and 0.6 are the limits themselves and must not switch. Between them the state depends on
    // the one before: 0.5 stays Tired here, but would stay Fresh if it came from there. The rows
    // therefore have to run in this order.
    const struct {
        float stamina;
        const char* expected;
    } steps[] = {{1.0f, "Fresh"}, {0.3f, "Fresh"}, {0.29f, "Tired"},
                 {0.5f, "Tired"}, {0.6f, "Tired"}, {0.61f, "Fresh"}};
    for (const auto& s : steps) {
        animator->SetFloat("Stamina", s.stamina);
        rt.Tick(1.0f / 60.0f);
        EXPECT_EQ(animator->CurrentState(), s.expected) << "at " << s.stamina;
    }
}

// Adds a controller with two exit times: Walk goes to Stop only with Halt set and the middle of a
// pass reached, while Attack goes to Walk at its end with no other condition. The base SetUp must
// run first, since it creates the animator.
class AnimatorExitTime : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        auto c = std::make_shared<AnimatorController>("Exit");
        c->AddBool("Halt");
        c->AddClip({"Walk", 1.0f, true, {}});
        c->AddClip({"Attack", 0.5f, false, {}});
        c->AddState("Walk", "Walk");
        c->AddState("Stop", "");
        c->AddState("Attack", "Attack");
        c->AddTransition("Walk", "Stop").WhenTrue("Halt").ExitTime(0.5f);
        c->AddTransition("Attack", "Walk").ExitTime(1.0f);
        animator->SetController(c);
        rt.Tick(0.0f);
    }
};

TEST_F(AnimatorExitTime, NonLoopingStateLeavesWhenItsClipEnds) {
    animator->Play("Attack");
    // Four frames reach 0.4 s of the 0.5 s clip; two more take it past the end.
    Run(0.4f, 0.1f);
    EXPECT_EQ(animator->CurrentState(), "Attack");
    Run(0.2f, 0.1f);
    EXPECT_EQ(animator->CurrentState(), "Walk");
}

TEST_F(AnimatorExitTime, LoopingStateWaitsForThatPointOfThePass) {
    // leavesBy and staysFor bracket the walking time. From 0.2 s the half is 0.3 s away, so the
    // first row walks at least that long and may take two frames of 0.05 s more.
    const struct {
        float playFirst;  // seconds into the pass when Halt is set
        float dt;
        float leavesBy;  // walk at most this long after Halt
        float staysFor;  // and at least this long
    } cases[] = {
        {0.2f, 0.05f, 0.4f, 0.3f},   // waits for the half
        {0.7f, 0.05f, 0.05f, 0.0f},  // already past it: leaves at once
        {0.2f, 0.9f, 1.8f, 0.9f},    // one frame jumps over the half: leaves the next
    };
    for (const auto& c : cases) {
        animator->Play("Walk", c.playFirst);
        animator->SetBool("Halt", true);
        float walked = 0.0f;
        // The 5 s limit ends the loop if the transition never comes; the state check below then
        // fails.
        while (animator->CurrentState() == "Walk" && walked < 5.0f) {
            rt.Tick(c.dt);
            walked += c.dt;
        }
        EXPECT_EQ(animator->CurrentState(), "Stop");
        EXPECT_LE(walked, c.leavesBy + 1e-4f) << "halt at " << c.playFirst << " dt " << c.dt;
        EXPECT_GE(walked, c.staysFor - 1e-4f) << "halt at " << c.playFirst << " dt " << c.dt;
        animator->SetBool("Halt", false);
    }
}

TEST_F(AnimatorTest, EventsReachOnlyEnabledReceiversOnTheSameObject) {
    auto* second = go->AddComponent<EventLog>();
    auto* disabled = go->AddComponent<EventLog>();
    disabled->SetEnabled(false);
    GameObject* child = GameObject::Create("Child", go->transform());
    auto* onChild = child->AddComponent<EventLog>();

    animator->SetBool("Move", true);
    animator->Play("Move");
    Run(2.0f);
    EXPECT_EQ(log->footsteps, 2);
    EXPECT_EQ(second->footsteps, 2);
    EXPECT_EQ(disabled->footsteps, 0);
    EXPECT_EQ(onChild->footsteps, 0);
}

// Kept outside the component, because the count must still be readable after the component is
// destroyed with its object.
int g_heard = 0;

// Reacts to its first footstep by ending the animation it came from.
class Interrupter : public engine::Component, public engine::AnimationEventReceiver {
public:
    explicit Interrupter(bool destroy) : destroy_(destroy) {}
    void OnAnimationEvent(const std::string&) override {
        ++g_heard;
        if (destroy_) {
            // This destroys the object that holds this very component, so nothing after it may
            // touch a member.
            Runtime::Current()->DestroyImmediate(gameObject());
        } else {
            // Move is cleared as well, because Idle would otherwise lead straight back to Move.
            GetComponent<Animator>()->SetBool("Move", false);
            GetComponent<Animator>()->Play("Idle");
        }
    }

private:
    bool destroy_;
};

TEST_F(AnimatorTest, AReceiverThatEndsTheAnimationStopsTheRestOfTheFrame) {
    for (const bool destroy : {true, false}) {
        g_heard = 0;
        GameObject* other = GameObject::Create("Other");
        auto* a = other->AddComponent<Animator>();
        a->SetController(content::AnimalController());
        other->AddComponent<Interrupter>(destroy);
        a->SetBool("Move", true);
        a->Play("Move");
        // Three footsteps fall in this one frame; the first one ends the move.
        rt.Tick(3.0f);
        EXPECT_EQ(g_heard, 1) << (destroy ? "destroyed" : "switched");
        // In the destroy round the animator is gone by now, so it must not be read.
        if (!destroy) {
            EXPECT_EQ(a->CurrentState(), "Idle");
        }
        rt.Tick(3.0f);
        EXPECT_EQ(g_heard, 1);
    }
}

TEST_F(AnimatorTest, AnimatorsSharingAControllerKeepTheirOwnParameters) {
    GameObject* other = GameObject::Create("Other");
    auto* b = other->AddComponent<Animator>();
    b->SetController(content::AnimalController());
    animator->SetBool("Move", true);
    animator->SetFloat("Stamina", 0.25f);
    Run(0.5f);
    EXPECT_EQ(animator->CurrentState(), "Move");
    EXPECT_EQ(b->CurrentState(), "Idle");
    // 1 is the starting value of Stamina: setting 0.25 on one animator must not reach the other.
    EXPECT_FLOAT_EQ(b->GetFloat("Stamina"), 1.0f);
}

TEST_F(AnimatorTest, UnscaledAnimatorsIgnoreThePause) {
    GameObject* ui = GameObject::Create("Money");
    auto* unscaled = ui->AddComponent<Animator>();
    unscaled->SetController(content::AnimalController());
    unscaled->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    for (Animator* a : {animator, unscaled}) {
        a->SetBool("Move", true);
        a->Play("Move");
    }
    // With a time scale of zero the scaled animator gets no time at all and stays exactly at 0,
    // while the unscaled one plays a full one-second pass of Move.
    engine::Time::SetTimeScale(0.0f);
    Run(1.0f);
    EXPECT_DOUBLE_EQ(animator->NormalizedTime(), 0.0);
    EXPECT_NEAR(unscaled->NormalizedTime(), 1.0, 1e-3);
}

TEST_F(AnimatorTest, BlendedTransitionExposesThePoseItLeaves) {
    auto c = std::make_shared<AnimatorController>("Blend");
    c->AddBool("Move");
    c->AddClip({"Idle", 2.0f, true, {}});
    c->AddClip({"Move", 1.0f, true, {}});
    c->AddState("Idle", "Idle");
    c->AddState("Move", "Move");
    c->AddTransition("Idle", "Move").WhenTrue("Move").Duration(0.2f);
    animator->SetController(c);
    Run(0.5f, 0.05f);
    animator->SetBool("Move", true);
    rt.Tick(0.05f);
    // The frame that starts the transition already counts toward the blend: 0.05 of 0.2 s gives
    // 0.25. The state being left plays on as well, so its phase is (0.5 + 0.05) / 2 = 0.275.
    EXPECT_EQ(animator->CurrentState(), "Move");
    EXPECT_EQ(animator->PreviousStateIndex(), c->FindState("Idle"));
    EXPECT_NEAR(animator->BlendWeight(), 0.25f, 1e-4f);
    EXPECT_NEAR(animator->PreviousPhase(), 0.55f / 2.0f, 1e-4f);
    // That makes 0.25 s in total, longer than the 0.2 s blend, so the previous state is back to -1
    // and the weight is full.
    Run(0.2f, 0.05f);
    EXPECT_EQ(animator->PreviousStateIndex(), -1);
    EXPECT_FLOAT_EQ(animator->BlendWeight(), 1.0f);
}

TEST_F(AnimatorTest, MistakesAreReportedAndChangeNothing) {
    // The whole list is compared, so an extra message fails the test just as a missing one does.
    engine::LogCapture capture;
    animator->SetFloat("Stamnia", 0.5f);
    animator->SetBool("Stamina", true);
    animator->Play("Fly");
    EXPECT_EQ(
        capture.Entries(),
        (std::vector<engine::LogEntry>{
            {engine::LogLevel::Error, "Animator on 'Animal': parameter 'Stamnia' does not exist"},
            {engine::LogLevel::Error, "Animator on 'Animal': parameter 'Stamina' is not a bool"},
            {engine::LogLevel::Error, "Animator on 'Animal': state 'Fly' does not exist"},
        }));
    EXPECT_FLOAT_EQ(animator->GetFloat("Stamina"), 1.0f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, ATransitionWithAMisspelledConditionNeverFires) {
    // Capturing starts before the controller is built, because bad conditions are reported while
    // transitions are being added, not when the animator runs.
    engine::LogCapture capture;
    auto c = std::make_shared<AnimatorController>("Typo");
    c->AddBool("Move");
    c->AddState("Idle", "");
    c->AddState("Move", "");
    c->AddTransition("Idle", "Move").WhenTrue("Mvoe");
    c->AddTransition("Idle", "Move").WhenGreater("Move", 0.5f);
    EXPECT_EQ(
        capture.Entries(),
        (std::vector<engine::LogEntry>{
            {engine::LogLevel::Error,
             "AnimatorController 'Typo': a transition condition names unknown parameter "
             "'Mvoe'"},
            {engine::LogLevel::Error,
             "AnimatorController 'Typo': the bool parameter 'Move' cannot be tested that way"},
        }));
    // Left without its condition, it would fire at once.
    animator->SetController(c);
    Run(0.5f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

}  // namespace

namespace {

TEST_F(AnimatorTest, AStepOfAnyLengthPlaysABoundedNumberOfPasses) {
    const float inf = std::numeric_limits<float>::infinity();
    // Whatever the runtime lets through reaches the animator.
    rt.time().maximumDeltaTime = inf;
    // A value near the largest float, infinity, and ten million passes. Walking through an
    // infinite step pass by pass would never end, and adding it to the clock as it is would leave
    // no usable phase.
    for (const float dt : {3.4e38f, inf, 1e7f}) {
        log->footsteps = 0;
        animator->SetBool("Move", true);
        animator->Play("Move", 0.25f);
        rt.Tick(dt);
        // Only the last 256 passes' footsteps, and the phase stays a phase.
        EXPECT_GE(log->footsteps, 256) << dt;
        // The window may also take in part of a pass, which can add one footstep to the 256.
        EXPECT_LE(log->footsteps, 257) << dt;
        EXPECT_GE(animator->Phase(), 0.0f) << dt;
        EXPECT_LT(animator->Phase(), 1.0f) << dt;
        // And the clock goes on from there: half a pass is one more footstep.
        const int before = log->footsteps;
        const float phase = animator->Phase();
        // One second is one whole pass of Move, so the phase comes back to the value it had, with
        // one footstep on the way.
        rt.Tick(1.0f);
        EXPECT_EQ(log->footsteps, before + 1) << dt;
        EXPECT_NEAR(animator->Phase(), phase, 1e-3f) << dt;
    }
    // A loop played from an enormous point starts counting from its phase.
    log->footsteps = 0;
    // Floats of this size are whole numbers, so the phase is 0. Counting on from the raw value
    // would lose the 0.75 s to rounding, and the footstep with it.
    animator->Play("Move", 3.4e38f);
    rt.Tick(0.75f);
    EXPECT_EQ(log->footsteps, 1);
}

}  // namespace
