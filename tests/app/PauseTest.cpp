#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/GameConfig.h"
#include "support/GameHarness.h"

namespace {

class PauseTest : public ::testing::Test {
protected:
    engine::AudioDevice& audio() { return game.devices().audio(); }
    GameHarness game;
};

// Out of sight in the middle of a held run: everything stops at once and stays
// still however long it lasts; back in sight the game runs on, the team resting
// until the player touches again.
TEST_F(PauseTest, FocusLossStopsAHeldRunAndSilencesItUntilFocusComesBack) {
    game.Open();
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 0.5\ndown 540 700\nwait 2");
    nlohmann::json before = game.Dump();
    ASSERT_TRUE(before["player"]["startMove"].get<bool>()) << before;
    ASSERT_GT(before["player"]["distance"].get<float>(), 0.5f);
    EXPECT_FALSE(before["paused"].get<bool>());

    game.Run("focus off");
    EXPECT_TRUE(audio().suspended());
    game.Run("frames 1");
    const nlohmann::json gone = game.Dump();
    EXPECT_TRUE(gone["paused"].get<bool>());
    game.Run("wait 5");
    const nlohmann::json still = game.Dump();
    EXPECT_EQ(still["time"], gone["time"]);
    for (const char* field : {"distance", "stamina", "footsteps", "earnings"}) {
        EXPECT_EQ(still["player"][field], gone["player"][field]) << field;
    }
    EXPECT_EQ(still["money"], gone["money"]);
    EXPECT_FALSE(still["player"]["startMove"].get<bool>()) << "the held finger was not released";
    EXPECT_TRUE(audio().suspended());

    game.Run("focus on");
    EXPECT_FALSE(audio().suspended());
    EXPECT_EQ(audio().masterVolume(), 1.0f);
    game.Run("wait 1");
    const nlohmann::json back = game.Dump();
    EXPECT_FALSE(back["paused"].get<bool>());
    EXPECT_NEAR(back["time"].get<double>() - still["time"].get<double>(), 1.0, 0.05);
    // Resting (the team coasts to a stop), stamina coming back.
    EXPECT_FALSE(back["player"]["startMove"].get<bool>());
    EXPECT_GT(back["player"]["stamina"].get<float>(), still["player"]["stamina"].get<float>());
    game.Run("down 540 700\nwait 1");
    EXPECT_GT(game.Dump()["player"]["distance"].get<float>(),
              back["player"]["distance"].get<float>());
}

// The pause leaves the player's sound switch alone, and two notices of the same
// kind (a blur and a hidden page) undo as one.
TEST_F(PauseTest, ThePauseKeepsTheSoundSwitchAndRepeatedNoticesUndoAsOne) {
    for (const int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        game.Open({{GameConfig::GameSound, sound}});
        game.Run("wait 2.5");
        const float master = audio().masterVolume();
        EXPECT_EQ(master, static_cast<float>(sound));
        game.Run("focus off\nfocus off\nframes 2");
        EXPECT_TRUE(audio().suspended());
        game.Run("focus on\nframes 2");
        EXPECT_FALSE(audio().suspended());
        EXPECT_EQ(audio().masterVolume(), master);
        const double t = game.Dump()["time"].get<double>();
        game.Run("wait 1");
        EXPECT_NEAR(game.Dump()["time"].get<double>() - t, 1.0, 0.05);
    }
}

// Hidden before PLAY: the home panel's timed steps wait too, and the offline
// stamp is still written as the app leaves.
TEST_F(PauseTest, AHiddenHomeScreenWaitsAndStillStampsTheTimeItWasLeft) {
    game.Open();
    game.Run("wait 0.3");
    const std::string panel = game.Dump()["panels"].value("HomePanel", "");
    game.Run("focus off\nwait 3");
    const nlohmann::json hidden = game.Dump();
    EXPECT_FALSE(hidden["prefs"].value(GameConfig::OFFLINE_TIMESTAMP, "").empty());
    EXPECT_EQ(hidden["camera"], "Start");
    EXPECT_EQ(hidden["panels"].value("HomePanel", ""), panel);
    game.Run("focus on\nwait 2.5");
    EXPECT_EQ(game.Dump()["camera"], "Gaming");
}

}  // namespace
