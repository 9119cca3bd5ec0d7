#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/DeveloperTools.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/PlayerCtrl.h"
#include "support/GameHarness.h"

namespace {

// The keyboard test movement in the real game: the team walks off across the
// runway with the camera after it, in the developer's build only.
class KeyboardTestMoveGameTest : public ::testing::Test {
protected:
    KeyboardTestMoveGameTest() : was_(engine::DeveloperTools::Enabled()) {
        game.Open();
        game.Run("wait 2.5");  // home panel up, the camera in its run framing
    }
    ~KeyboardTestMoveGameTest() override { engine::DeveloperTools::SetEnabled(was_); }
    engine::Vec3 Main() const {
        return PlayerCtrl::Instance()->mainAnimal->transform()->position();
    }
    engine::Vec3 Camera() const { return engine::Camera::Main()->transform()->position(); }
    void HoldRight(float seconds) {
        engine::Input::Current().PressKey(engine::KeyCode::RightArrow);
        game.Run("wait " + std::to_string(seconds));
        engine::Input::Current().ReleaseKey(engine::KeyCode::RightArrow);
        game.Run("wait 1.5");  // the camera settles
    }

    GameHarness game;
    bool was_;
};

TEST_F(KeyboardTestMoveGameTest, ArrowsMoveTheTeamAndTheCameraFollowsInTheDeveloperBuildOnly) {
    engine::DeveloperTools::SetEnabled(false);
    const engine::Vec3 team0 = Main(), camera0 = Camera();
    HoldRight(0.5f);
    EXPECT_NEAR(Main().x, team0.x, 1e-4f);
    EXPECT_NEAR(Camera().x, camera0.x, 1e-3f);

    engine::DeveloperTools::SetEnabled(true);
    HoldRight(0.5f);
    const float moved = Main().x - team0.x;
    EXPECT_NEAR(moved, 1.5f, 0.15f);
    EXPECT_NEAR(Camera().x - camera0.x, moved, 0.1f);
    // Nobody held the screen: no footsteps were paid for it.
    EXPECT_FALSE(game.Dump()["player"]["startMove"].get<bool>());
}

}  // namespace
