/*
 * Feeds simulated finger events to the input system, ticks the runtime and checks the callbacks
 * InputManager raises, recorded as text in a shared log. Events queued between ticks are seen on
 * the next frame, so the order of finger calls and Frame calls decides what is raised.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "framework/InputManager.h"
#include "framework/LogicNodeMgr.h"

using engine::Vec3;

namespace {

std::vector<std::string> g_calls;

struct Receiver {
    void Down(Vec3 p) { g_calls.push_back("down " + Fmt(p)); }
    void Stay(Vec3 d) { g_calls.push_back("stay " + Fmt(d)); }
    void Move(Vec3 d) { g_calls.push_back("move " + Fmt(d)); }
    void Up(Vec3 p) { g_calls.push_back("up " + Fmt(p)); }
    // Truncates to whole numbers and leaves out z, so tests use whole pixel positions.
    static std::string Fmt(Vec3 v) {
        return std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y));
    }
};

// Says the top half of the screen is covered by a button.
struct TopHalfIsUi : engine::PointerOverUi {
    bool IsPointerOverUi(int fingerId) const override {
        const auto& in = engine::Input::Current();
        for (const auto& t : in.touches()) {
            if (t.fingerId == fingerId) {
                // The tests use y 1500 for a covered point and 500 for an open one; a finger not
                // in the current touches counts as uncovered.
                return t.position.y > 1000;
            }
        }
        return false;
    }
};

class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        LogicNodeMgr::Instance();
        im = InputManager::Instance();
        // Must come before the AddListener calls, because it drops the callbacks already
        // registered.
        im->Initialization();
        im->AddListener(InputEventType::TouchDown, {&r, &Receiver::Down});
        im->AddListener(InputEventType::TouchDownStay, {&r, &Receiver::Stay});
        im->AddListener(InputEventType::TouchMove, {&r, &Receiver::Move});
        im->AddListener(InputEventType::TouchUp, {&r, &Receiver::Up});
        // The callbacks follow every reported movement here.
        in().SetTouchSlop(0.0f);
        rt.Tick(0.0f);
    }
    engine::Input& in() { return engine::Input::Current(); }
    void Frame() { rt.Tick(1.0f / 60.0f); }

    engine::Runtime rt;
    InputManager* im = nullptr;
    Receiver r;
};

TEST_F(InputManagerTest, DownStayMoveStayUpWithDisplacements) {
    // Down and up report positions, while move and stay report displacement: (100,100) to (130,90)
    // gives 30,-10.
    in().FingerDown(0, {100, 100});
    Frame();
    Frame();
    in().FingerMove(0, {130, 90});
    Frame();
    Frame();
    in().FingerUp(0, {130, 90});
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down 100,100", "stay 0,0", "move 30,-10",
                                                 "stay 0,0", "up 130,90"}));
}

TEST_F(InputManagerTest, TouchesOverTheInterfaceRaiseNothing) {
    TopHalfIsUi ui;
    in().SetPointerOverUi(&ui);
    in().FingerDown(0, {10, 1500});
    Frame();
    in().FingerUp(0, {10, 1500});
    Frame();
    EXPECT_TRUE(g_calls.empty());
    // Begun on the open screen, released over a button: no up.
    in().FingerDown(0, {10, 500});
    Frame();
    in().FingerMove(0, {10, 1500});
    Frame();
    in().FingerUp(0, {10, 1500});
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down 10,500"}));
    in().ClearPointerOverUi(&ui);
}

TEST_F(InputManagerTest, OnlyTheFirstFingerDrivesAndCancelRaisesNothing) {
    in().FingerDown(4, {1, 1});
    Frame();
    in().FingerDown(5, {9, 9});
    // The next stay is measured from finger 4's last position, so 9 - 1 gives 8,8 although finger
    // 5 has not moved.
    in().FingerCancel(4);
    Frame();
    Frame();
    // Finger 4 was first; it is cancelled (nothing), then 5 becomes first and holds still.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"down 1,1", "stay 8,8"}));
}

TEST_F(InputManagerTest, HeldStillCallbacksCannotBeRemovedButOthersCan) {
    InputManager::EventCallBack stay(&r, &Receiver::Stay);
    // SetUp already registered this callback, so it is held twice. The removal is ignored, and the
    // second frame alone produces both stay entries; the first is silent because the down callback
    // was removed.
    im->AddListener(InputEventType::TouchDownStay, stay);
    im->RemoveListener(InputEventType::TouchDownStay, stay);
    im->RemoveListener(InputEventType::TouchDown, {&r, &Receiver::Down});
    in().FingerDown(0, {1, 1});
    Frame();
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"stay 0,0", "stay 0,0"}));
}

TEST_F(InputManagerTest, InitializationDropsEveryCallback) {
    im->Initialization();
    // The two frames would raise a down and then a stay if any callback had survived.
    in().FingerDown(0, {1, 1});
    Frame();
    Frame();
    EXPECT_TRUE(g_calls.empty());
}

}  // namespace
