/*
 * Drives a KeyboardTestMove with simulated key presses and measures how far its object travels.
 * Hold presses the keys, ticks the runtime for the given time and releases them; At then reads the
 * position. The developer tools setting is static, so the fixture restores its earlier value, and
 * each test sets it before holding keys.
 */
#include "engine/decor/KeyboardTestMove.h"

#include <gtest/gtest.h>

#include "engine/DeveloperTools.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "support/VecMatchers.h"

namespace {

using engine::KeyCode;
using engine::Vec3;

class KeyboardTestMoveTest : public ::testing::Test {
protected:
    KeyboardTestMoveTest() : was_(engine::DeveloperTools::Enabled()) {
        mover = engine::GameObject::Create("Team")->AddComponent<engine::KeyboardTestMove>();
        mover->speed = 2.0f;
    }
    ~KeyboardTestMoveTest() override { engine::DeveloperTools::SetEnabled(was_); }
    // Holds the keys for `seconds`, then lets them go.
    void Hold(std::initializer_list<KeyCode> keys, float seconds) {
        engine::Input& in = engine::Input::Current();
        for (KeyCode k : keys) {
            in.PressKey(k);
        }
        rt.Tick(0.0f);  // the keys go down at the start of a frame
        // Rounds to whole steps of 0.02 s: 1.0 s gives 50 and 0.5 s gives 25. The added half keeps
        // a product just under a whole number from losing a step.
        for (int i = 0; i < static_cast<int>(seconds * 50.0f + 0.5f); ++i) {
            rt.Tick(0.02f);
        }
        for (KeyCode k : keys) {
            in.ReleaseKey(k);
        }
        // Lets the release take effect in a frame of zero length, so it adds no distance.
        rt.Tick(0.0f);
    }
    Vec3 At() const { return mover->transform()->position(); }

    engine::Runtime rt;
    engine::KeyboardTestMove* mover = nullptr;
    bool was_;
};

TEST_F(KeyboardTestMoveTest, MovesOnlyWithTheDeveloperToolsOn) {
    engine::DeveloperTools::SetEnabled(false);
    Hold({KeyCode::UpArrow, KeyCode::D}, 1.0f);
    ExpectVecNear(Vec3(0.0f), At());

    engine::DeveloperTools::SetEnabled(true);
    Hold({KeyCode::W}, 1.0f);
    ExpectVecNear(Vec3(0.0f, 0.0f, 2.0f), At(), 1e-3f);
    // Let go, it stays.
    rt.Tick(0.5f);
    ExpectVecNear(Vec3(0.0f, 0.0f, 2.0f), At(), 1e-3f);
}

TEST_F(KeyboardTestMoveTest, KeysGiveTheDirectionAtTheSameSpeedEvenDiagonally) {
    engine::DeveloperTools::SetEnabled(true);
    // Each axis gets 2 / sqrt(2), about 1.414, so the diagonal step still has length 2.
    const float d = 2.0f / std::sqrt(2.0f);
    struct Case {
        std::initializer_list<KeyCode> keys;
        Vec3 step;
    };
    const Case cases[] = {
        {{KeyCode::LeftArrow}, {-2.0f, 0.0f, 0.0f}},
        {{KeyCode::S}, {0.0f, 0.0f, -2.0f}},
        {{KeyCode::UpArrow, KeyCode::RightArrow}, {d, 0.0f, d}},
        {{KeyCode::A, KeyCode::D}, {0.0f, 0.0f, 0.0f}},  // opposite keys cancel
    };
    for (const Case& c : cases) {
        // The object is not put back between cases, so each is measured from where the last one
        // ended.
        const Vec3 before = At();
        Hold(c.keys, 1.0f);
        ExpectVecNear(c.step, At() - before, 1e-3f);
    }

    // With a mover set, it gets the steps instead of the object moving.
    Vec3 total(0.0f);
    // Captures total by reference, so no tick may run this callback after the test body returns.
    mover->move = [&total](const Vec3& step) { total += step; };
    const Vec3 before = At();
    Hold({KeyCode::D}, 0.5f);
    // Half a second at speed 2 adds up to 1 along x.
    ExpectVecNear(Vec3(1.0f, 0.0f, 0.0f), total, 1e-3f);
    ExpectVecNear(before, At());
}

}  // namespace
