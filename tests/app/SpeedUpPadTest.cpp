/*
 * Plays level 3 headless through scripted input, holding until a pad comes into view, then tapping
 * its marker and timing the speed-up. Game objects supply the pad and player state, while the UI
 * dump shows what is on screen. The steps share one running game, so each wait counts on from the
 * ones before it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/PlayerCtrl.h"
#include "support/GameHarness.h"
#include "ui/PadInvite.h"

namespace {

PadInvite* Invite() {
    // Null for none and also for several, so the test's null check also proves there is exactly
    // one.
    std::vector<PadInvite*> found;
    engine::FindObjectsOfType<PadInvite>(found);
    return found.size() == 1 ? found.front() : nullptr;
}

float TimerFill(GameHarness& game) {
    // A missing ring reads as -1, which no drawn fill gives, so a negative result means it is
    // gone.
    return game.Dump()["ui"]["fills"]["GamePanel"].value("speedUpTimer", -1.0f);
}

bool SpeedUpShown(GameHarness& game) {
    return game.Dump()["ui"]["texts"]["GamePanel"].contains("speedUpText");
}

// A pad coming into view gets a "TAP!" marker on it, and a tap on the marker
// takes the pad: the marker is where the pad is, and lets the tap through.
// The speed-up then shows, its ring emptying, for exactly its duration.
TEST(SpeedUpPadTest, APadInViewInvitesATapAndATakenSpeedUpShowsUntilItEnds) {
    GameHarness game;
    game.Open({{"GameLevel", 3}});
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 0.5\n");
    ASSERT_NE(Invite(), nullptr);
    EXPECT_EQ(Invite()->shownPad(), nullptr) << "no pad in view at the start";
    EXPECT_FALSE(game.Dump()["ui"]["texts"]["GamePanel"].contains("tapText"));

    game.Run("down 540 1400\n");
    // Stepping single frames stops at the first sight of the pad; the limit of 3600 frames makes a
    // missing pad fail rather than hang.
    for (int i = 0; i < 60 * 60 && Invite()->shownPad() == nullptr; ++i) {
        game.Run("frames 1\n");
    }
    ASSERT_NE(Invite()->shownPad(), nullptr) << "the pad never came into view";
    EXPECT_EQ(game.Dump()["ui"]["texts"]["GamePanel"].value("tapText", ""), "TAP!");
    EXPECT_FALSE(SpeedUpShown(game));

    // The hold must end first, so that the tap is a new press.
    game.Run("up\nframes 1\n");
    auto* marker = engine::RectTransform::Of(Invite()->marker.Get());
    ASSERT_NE(marker, nullptr);
    const engine::Vec2 at = marker->GetScreenRect().center();
    std::ostringstream tap;
    tap << "down " << at.x << " " << at.y << "\nframes 1\nup\nframes 1\n";
    game.Run(tap.str());
    ASSERT_TRUE(PlayerCtrl::Instance()->IsSpeedUp()) << "the tap on the marker missed the pad";
    EXPECT_EQ(Invite()->shownPad(), nullptr) << "a taken pad asks for no more taps";

    EXPECT_TRUE(SpeedUpShown(game));
    const float start = TimerFill(game);
    EXPECT_GT(start, 0.95f);
    // Half the ring after 2.5 s means about 5 s in all: 4.8 s is still inside it, 5.2 s is past
    // it.
    game.Run("wait 2.5\n");
    const float half = TimerFill(game);
    EXPECT_NEAR(half, 0.5f, 0.06f);
    game.Run("wait 2.3\n");
    EXPECT_TRUE(SpeedUpShown(game)) << "still running, still shown";
    EXPECT_LT(TimerFill(game), half);
    game.Run("wait 0.4\n");
    EXPECT_FALSE(PlayerCtrl::Instance()->IsSpeedUp());
    EXPECT_FALSE(SpeedUpShown(game));
    EXPECT_LT(TimerFill(game), 0.0f) << "the ring goes with it";
}

}  // namespace
