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
    in().FingerDown(0, {100, 200});
    Frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Stationary);
    in().FingerMove(0, {110, 190});
    in().FingerMove(0, {130, 180});
    Frame();
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in().GetTouch(0).position, engine::Vec2(130, 180));
    EXPECT_EQ(in().GetTouch(0).deltaPosition, engine::Vec2(30, -20));
    in().FingerUp(0, {130, 180});
    Frame();
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(in().touchCount(), 0);
}

TEST_F(InputTest, ATapBetweenTwoFramesIsNotLost) {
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
    EXPECT_EQ(in().GetTouch(0).fingerId, 7);
    EXPECT_EQ(in().GetTouch(1).fingerId, 2);
    in().FingerCancel(7);
    Frame();
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().GetTouch(0).fingerId, 2);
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

TEST_F(InputTest, PointerOverUiAsksTheProviderInCharge) {
    struct Half : engine::PointerOverUi {
        bool IsPointerOverUi(int fingerId) const override { return fingerId == 1; }
    } half;
    EXPECT_FALSE(in().IsPointerOverUi(1));
    in().SetPointerOverUi(&half);
    EXPECT_TRUE(in().IsPointerOverUi(1));
    EXPECT_FALSE(in().IsPointerOverUi(0));
    in().ClearPointerOverUi(&half);
    EXPECT_FALSE(in().IsPointerOverUi(1));
}

}  // namespace
