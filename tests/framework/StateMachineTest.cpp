/*
 * Runs two small states through a StateMachine and compares the callbacks they record with the
 * expected order. Each enter and exit entry also notes which state the machine calls current at
 * that moment, which pins down when the change happens between leaving and entering. Refused
 * operations are checked through their return value, the log and an unchanged trace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "framework/StateMachine.h"

using engine::LogLevel;

namespace {

// Global so that the states and a lambda without captures can append to one list. It outlives each
// fixture, so SetUp clears it.
std::vector<std::string> g_trace;

// OnExit is not handed the machine, so each state keeps a pointer to it for reading the current
// state.
class State : public IState {
public:
    State(int id, StateMachine* machine) : id(id), machine(machine) {}
    std::int32_t GetStateID() override { return id; }
    void OnEnter(StateMachine* sm, IState* prev, const ParamList&) override {
        g_trace.push_back("enter" + std::to_string(id) + " from" + Id(prev) + " cur" +
                          Id(sm->GetCurState()));
    }
    void OnExit(IState* next, const ParamList&) override {
        g_trace.push_back("exit" + std::to_string(id) + " to" + Id(next) + " cur" +
                          Id(machine->GetCurState()));
    }
    void OnUpdate() override { g_trace.push_back("update" + std::to_string(id)); }
    void OnFixedUpdate() override { g_trace.push_back("fixed" + std::to_string(id)); }
    void OnLateUpdate() override { g_trace.push_back("late" + std::to_string(id)); }

    static std::string Id(IState* s) {
        return s != nullptr ? std::to_string(s->GetStateID()) : "-";
    }
    int id;
    StateMachine* machine;
};

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace.clear();
        sm.RegistState(&one);
        sm.RegistState(&two);
    }
    StateMachine sm;
    State one{1, &sm};
    State two{2, &sm};
};

TEST_F(StateMachineTest, SwitchExitsThenObservesThenEnters) {
    sm.SetBetweenSwitchStateCallBack([](IState* from, IState* to, const ParamList&) {
        g_trace.push_back("between" + State::Id(from) + ">" + State::Id(to));
    });
    // With no previous state there is no exit entry, and the observer receives null, printed as
    // "-".
    EXPECT_TRUE(sm.SwitchState(1));
    EXPECT_TRUE(sm.SwitchState(2));
    // The exit entry still sees state 1 as current, while the enter entry already sees state 2:
    // the change falls between them.
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"between->1", "enter1 from- cur1", "exit1 to2 cur1",
                                        "between1>2", "enter2 from1 cur2"}));
    EXPECT_TRUE(sm.IsInState(2));
    EXPECT_EQ(sm.GetCurStateID(), 2);
}

TEST_F(StateMachineTest, FailedSwitchesChangeNothing) {
    engine::LogCapture log;
    sm.SwitchState(1);
    g_trace.clear();
    EXPECT_FALSE(sm.SwitchState(1));
    EXPECT_TRUE(
        log.Has(LogLevel::Warning, "StateMachine::SwitchState->iNewStateID 1 == iOldStateID"));
    EXPECT_FALSE(sm.SwitchState(7));
    // The one problem is the warning for switching to the current state; the unknown ID 7 fails
    // without logging a warning.
    EXPECT_EQ(log.Problems().size(), 1u);
    EXPECT_TRUE(g_trace.empty());
    EXPECT_TRUE(sm.IsInState(1));
}

TEST_F(StateMachineTest, RegistrationRules) {
    engine::LogCapture log;
    State dup(1, &sm);
    EXPECT_FALSE(sm.RegistState(&dup));
    // The first registration wins; a duplicate ID does not replace it.
    EXPECT_EQ(sm.GetState(1), &one);
    EXPECT_FALSE(sm.RegistState(nullptr));
    EXPECT_TRUE(
        log.Has(LogLevel::Warning, "StateMachine::RegistState->state had exist! state id=1"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "StateMachine::RegistState->state is null"));
}

TEST_F(StateMachineTest, CurrentStateCannotBeCancelled) {
    engine::LogCapture log;
    sm.SwitchState(1);
    EXPECT_FALSE(sm.CancelState(1));
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "StateMachine::CancelState->iStateID 1is running ,can not cancel!"));
    EXPECT_FALSE(sm.CancelState(9));
    // State 1 can be cancelled once the machine has moved on to state 2.
    sm.SwitchState(2);
    EXPECT_TRUE(sm.CancelState(1));
    EXPECT_EQ(sm.GetState(1), nullptr);
}

TEST_F(StateMachineTest, StopAndForwarding) {
    sm.SwitchState(1);
    sm.OnFixedUpdate();
    sm.OnUpdate();
    sm.OnLateUpdate();
    // Drops the enter entry so that the comparison covers just the forwarded calls.
    g_trace.erase(g_trace.begin());
    EXPECT_EQ(g_trace, (std::vector<std::string>{"fixed1", "update1", "late1"}));
    g_trace.clear();
    sm.StopState();
    // A second stop finds no current state and must not call OnExit again.
    sm.StopState();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"exit1 to- cur1"}));
    EXPECT_EQ(sm.GetCurState(), nullptr);
    EXPECT_EQ(sm.GetCurStateID(), 0);
    // Updating without a state is allowed and does nothing. The switch after it reports no
    // previous state, so stopping also forgot state 1.
    sm.OnUpdate();
    sm.SwitchState(2);
    EXPECT_EQ(g_trace.back(), "enter2 from- cur2");
}

}  // namespace
