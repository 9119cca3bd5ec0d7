/*
 * Drives the engine's input state through whole frames and checks what a frame gets to see of
 * touches, keys and the wheel. The tests hand raw events to the current Input, call Frame() to
 * tick the fixture's Runtime by 1/60 s, and then read the state back. Events wait until the next
 * tick, so the order event, frame, check matters. Each finger goes through at most one phase
 * change a frame; changes left over come out in later frames.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Runtime.h"

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;

namespace {

class InputTest : public ::testing::Test {
protected:
    Input& in() { return Input::Current(); }
    void Frame() { rt.Tick(1.0f / 60.0f); }
    engine::Runtime rt;
};

TEST_F(InputTest, AFingerGoesThroughItsPhasesOneAFrame) {
    in().SetTouchSlop(0.0f);
    in().FingerDown(0, {100, 200});
    Frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Stationary);
    // Two moves within a frame fold into one: the last position wins, and the delta spans from the
    // last reported (100, 200) to (130, 180), giving (30, -20) rather than the last hop of (20,
    // -10).
    in().FingerMove(0, {110, 190});
    in().FingerMove(0, {130, 180});
    Frame();
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in().GetTouch(0).position, engine::Vec2(130, 180));
    EXPECT_EQ(in().GetTouch(0).deltaPosition, engine::Vec2(30, -20));
    in().FingerUp(0, {130, 180});
    Frame();
    // An ended touch stays listed for the one frame that reports its end; the next frame drops it.
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(in().touchCount(), 0);
}

TEST_F(InputTest, ATapBetweenTwoFramesIsNotLost) {
    // Down and up both arrive before the frame. The press is reported first and the lift is held
    // over to the next frame, so game code sees both.
    in().FingerDown(3, {5, 5});
    in().FingerUp(3, {5, 5});
    Frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, FingersKeepTheOrderTheyBeganInAndCancelEndsOne) {
    in().FingerDown(7, {1, 1});
    Frame();
    in().FingerDown(2, {2, 2});
    Frame();
    ASSERT_EQ(in().touchCount(), 2);
    // Finger 7 comes first because it went down first; sorting by id would put 2 ahead.
    EXPECT_EQ(in().GetTouch(0).fingerId, 7);
    EXPECT_EQ(in().GetTouch(1).fingerId, 2);
    in().FingerCancel(7);
    Frame();
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    ASSERT_EQ(in().touchCount(), 1);
    // Finger 2 slides from index 1 to index 0 once the canceled touch is gone, so an index does
    // not identify a finger across frames; fingerId does.
    EXPECT_EQ(in().GetTouch(0).fingerId, 2);
}

TEST_F(InputTest, ReleasingAllFingersLiftsEachWhereItWillBe) {
    in().SetTouchSlop(0.0f);
    // Held still; held and moved since the last frame; lifted already; about to
    // go down; a move of a finger that is not down.
    in().FingerDown(1, {10, 10});
    in().FingerDown(2, {20, 20});
    in().FingerDown(3, {30, 30});
    Frame();
    in().FingerMove(2, {25, 25});
    in().FingerUp(3, {31, 31});
    in().FingerDown(4, {40, 40});
    in().FingerMove(5, {50, 50});
    // The release works from the latest queued positions, not the last reported ones: finger 2 was
    // reported at (20, 20) but lifts at (25, 25), and finger 4 lifts at (40, 40) though no frame
    // has seen it yet. Finger 3 keeps its own lift at (31, 31), and finger 5 gets no touch.
    in().ReleaseAllFingers();
    Frame();
    ASSERT_EQ(in().touchCount(), 4);
    struct Want {
        int finger;
        TouchPhase phase;
        engine::Vec2 position;
    };
    const Want first[] = {{1, TouchPhase::Ended, {10, 10}},
                          {2, TouchPhase::Moved, {25, 25}},
                          {3, TouchPhase::Ended, {31, 31}},
                          {4, TouchPhase::Began, {40, 40}}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(in().GetTouch(i).fingerId, first[i].finger);
        EXPECT_EQ(in().GetTouch(i).phase, first[i].phase);
        EXPECT_EQ(in().GetTouch(i).position, first[i].position);
    }
    // One change a finger a frame: the lifts of 2 and 4 come next.
    Frame();
    ASSERT_EQ(in().touchCount(), 2);
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in().GetTouch(0).position, engine::Vec2(25, 25));
    EXPECT_EQ(in().GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(in().GetTouch(1).position, engine::Vec2(40, 40));
    Frame();
    EXPECT_EQ(in().touchCount(), 0);
    // Nothing down: nothing to lift.
    in().ReleaseAllFingers();
    Frame();
    EXPECT_EQ(in().touchCount(), 0);
}

TEST_F(InputTest, AFingerMovesOnlyPastTheSlopFromWhereItWasLastReported) {
    // The slop is in dp and becomes pixels through pixelsPerDp: 8 × 2 = 16, so 12 px holds still
    // and 17 px moves. A move has to exceed the slop, except at slop 0, where even a report of the
    // same position counts.
    struct Case {
        float slop;
        float pixelsPerDp;
        engine::Vec2 to;
        TouchPhase phase;
        engine::Vec2 position;  // as reported
    };
    const Case cases[] = {
        {8, 1, {100, 100}, TouchPhase::Stationary, {100, 100}},  // reported, not moved
        {8, 1, {105, 105}, TouchPhase::Stationary, {100, 100}},  // 7.07 px
        {8, 1, {108, 100}, TouchPhase::Stationary, {100, 100}},  // exactly the slop
        {8, 1, {108.5f, 100}, TouchPhase::Moved, {108.5f, 100}},
        {8, 1, {100, 91}, TouchPhase::Moved, {100, 91}},
        {8, 2, {112, 100}, TouchPhase::Stationary, {100, 100}},  // 16 px on a dense screen
        {8, 2, {100, 117}, TouchPhase::Moved, {100, 117}},
        {0, 1, {100, 100}, TouchPhase::Moved, {100, 100}},  // 0: every report is a move
        {0, 1, {100.5f, 100}, TouchPhase::Moved, {100.5f, 100}},
    };
    for (const Case& c : cases) {
        in().SetTouchSlop(c.slop);
        in().SetPixelsPerDp(c.pixelsPerDp);
        in().FingerDown(0, {100, 100});
        Frame();
        in().FingerMove(0, c.to);
        Frame();
        ASSERT_EQ(in().touchCount(), 1);
        EXPECT_EQ(in().GetTouch(0).phase, c.phase) << c.to.x << "," << c.to.y;
        EXPECT_EQ(in().GetTouch(0).position, c.position) << c.to.x << "," << c.to.y;
        EXPECT_EQ(in().GetTouch(0).deltaPosition, c.position - engine::Vec2(100, 100));
        // The lift is reported at its true place even where the slop held the move back: the
        // second case stays at (100, 100) and then ends at (105, 105).
        in().FingerUp(0, c.to);
        Frame();
        EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Ended);
        EXPECT_EQ(in().GetTouch(0).position, c.to);
        // Lets the ended touch drop out, so that the next case starts with no finger down.
        Frame();
    }
}

TEST_F(InputTest, SmallMovesAddUpUntilTheyPassTheSlop) {
    EXPECT_EQ(in().touchSlop(), 8.0f);
    in().FingerDown(0, {100, 100});
    Frame();
    // Distances are taken from the last reported x, not from the previous event. 103 and 106 are
    // within 8 of 100; 109 is 9 away, moves, and becomes the new base. From 109, both 112 and 106
    // are 3 away, and 100 is 9 away and moves again.
    const struct {
        float x;
        TouchPhase phase;
        float reportedX;
    } steps[] = {
        {103, TouchPhase::Stationary, 100}, {106, TouchPhase::Stationary, 100},
        {109, TouchPhase::Moved, 109},      {112, TouchPhase::Stationary, 109},
        {106, TouchPhase::Stationary, 109}, {100, TouchPhase::Moved, 100},
    };
    for (const auto& s : steps) {
        in().FingerMove(0, {s.x, 100});
        Frame();
        EXPECT_EQ(in().GetTouch(0).phase, s.phase) << s.x;
        EXPECT_EQ(in().GetTouch(0).position.x, s.reportedX) << s.x;
    }
    // A jitter that goes out and back within one frame holds still.
    in().FingerMove(0, {130, 100});
    // Just the final position is measured: (102, 101) is about 2.2 px from the reported (100,
    // 100).
    in().FingerMove(0, {102, 101});
    Frame();
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, KeysAreDownForOneFrame) {
    in().PressKey(KeyCode::C);
    EXPECT_FALSE(in().GetKeyDown(KeyCode::C));
    Frame();
    EXPECT_TRUE(in().GetKeyDown(KeyCode::C));
    EXPECT_FALSE(in().GetKeyDown(KeyCode::F));
    Frame();
    EXPECT_FALSE(in().GetKeyDown(KeyCode::C));
}

TEST_F(InputTest, AKeyHoldsFromItsPressUntilItIsLetGo) {
    in().PressKey(KeyCode::W);
    EXPECT_FALSE(in().GetKey(KeyCode::W));
    Frame();
    EXPECT_TRUE(in().GetKey(KeyCode::W));
    Frame();
    EXPECT_TRUE(in().GetKey(KeyCode::W));
    EXPECT_FALSE(in().GetKeyDown(KeyCode::W));
    in().ReleaseKey(KeyCode::W);
    Frame();
    EXPECT_FALSE(in().GetKey(KeyCode::W));

    // A tap between two frames still holds for one frame; pressed again before the
    // next frame, the key stays held.
    in().PressKey(KeyCode::UpArrow);
    in().ReleaseKey(KeyCode::UpArrow);
    Frame();
    EXPECT_TRUE(in().GetKey(KeyCode::UpArrow));
    Frame();
    EXPECT_FALSE(in().GetKey(KeyCode::UpArrow));
    in().PressKey(KeyCode::A);
    Frame();
    in().ReleaseKey(KeyCode::A);
    in().PressKey(KeyCode::A);
    Frame();
    // The second frame is what tells this from a tap, which would also still hold in the first.
    Frame();
    EXPECT_TRUE(in().GetKey(KeyCode::A));
}

TEST_F(InputTest, WheelNotchesAddUpOverAFrameAndLastOneFrame) {
    in().Scroll(1.0f);
    // 1 - 0.25 = 0.75; a frame without scrolling then reads 0 instead of the old sum.
    in().Scroll(-0.25f);
    Frame();
    EXPECT_FLOAT_EQ(in().scrollDelta(), 0.75f);
    Frame();
    EXPECT_EQ(in().scrollDelta(), 0.0f);
}

TEST_F(InputTest, PointerOverUiAsksTheProviderInCharge) {
    struct Half : engine::PointerOverUi {
        bool IsPointerOverUi(int fingerId) const override { return fingerId == 1; }
    } half;
    EXPECT_FALSE(in().IsPointerOverUi(1));
    in().SetPointerOverUi(&half);
    EXPECT_TRUE(in().IsPointerOverUi(1));
    EXPECT_FALSE(in().IsPointerOverUi(0));
    // The provider is a local, so it is taken out before the body ends and its address goes stale.
    in().ClearPointerOverUi(&half);
    EXPECT_FALSE(in().IsPointerOverUi(1));
}

}  // namespace
