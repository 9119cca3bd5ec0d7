#include <gtest/gtest.h>

#include <string>

#include "gameplay/PlayerCtrl.h"
#include "gameplay/TextFormat.h"
#include "support/GameHarness.h"

namespace {

// Built with append: GCC 12 misreads a literal plus a temporary string.
std::string Dollars(long long amount) {
    std::string text = "$";
    text += std::to_string(amount);
    return text;
}

std::string Metres(double d) {
    return FormatN2(d) + "m";
}

nlohmann::json ResultTexts(GameHarness& game) {
    return game.Dump()["ui"]["texts"]["ResultPanel"];
}

// Holds from play until the run is over, a frame at a time; gives the distance
// the dump reported on the frame the run ended.
float HoldUntilOver(GameHarness& game) {
    game.Run("down 540 960\n");
    for (int i = 0; i < 60 * 120; ++i) {
        game.Run("frames 1\n");
        const nlohmann::json d = game.Dump();
        if (d["player"]["over"].get<bool>()) {
            return d["player"]["distance"].get<float>();
        }
    }
    ADD_FAILURE() << "the run never ended";
    return -1.0f;
}

void WaitForResult(GameHarness& game) {
    for (int i = 0; i < 60 * 20 && game.Dump()["panels"].value("ResultPanel", "") != "Show"; ++i) {
        game.Run("frames 1\n");
    }
    ASSERT_EQ(game.Dump()["panels"].value("ResultPanel", ""), "Show");
}

// A lost run: the panel counts up to where the team stopped, the money its
// footsteps paid and the best it just set; a retry that stops short keeps the
// old best and says nothing of a new one.
TEST(ResultPanelTest, ALossShowsTheRunsDistanceMoneyAndTheLevelsBest) {
    GameHarness game;
    game.Open({{"GameLevel", 6}});
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 0.5\n");
    const float stopped = HoldUntilOver(game);
    ASSERT_GT(stopped, 1.0f);
    WaitForResult(game);
    // Counting starts from nothing.
    nlohmann::json texts = ResultTexts(game);
    EXPECT_EQ(texts["earnedValue"], "$0");
    EXPECT_EQ(texts["distanceValue"], Metres(0.0));

    game.Run("up\nwait 2\n");
    const nlohmann::json d = game.Dump();
    texts = d["ui"]["texts"]["ResultPanel"];
    EXPECT_EQ(texts["resultTitleText"], "OUT OF STAMINA");
    EXPECT_EQ(texts["distanceValue"], Metres(stopped));
    EXPECT_EQ(texts["earnedValue"], Dollars(d["money"].get<int>()));
    EXPECT_EQ(texts["bestValue"], Metres(d["prefs"]["highest_record_6"].get<float>()));
    EXPECT_EQ(texts["bestValue"], texts["distanceValue"]);
    EXPECT_TRUE(texts.contains("newBestText"));
    const int moneyAfterFirst = d["money"].get<int>();

    game.Run("click resultBtn\nwait 2.5\nclick gamePlayBtn\nwait 0.5\nhold 2\nkey F\nframes 1\n");
    const float second = game.Dump()["player"]["distance"].get<float>();
    WaitForResult(game);
    game.Run("wait 2\n");
    const nlohmann::json again = game.Dump();
    texts = again["ui"]["texts"]["ResultPanel"];
    EXPECT_EQ(texts["distanceValue"], Metres(second));
    EXPECT_EQ(texts["earnedValue"], Dollars(again["money"].get<int>() - moneyAfterFirst));
    EXPECT_EQ(texts["bestValue"], Metres(stopped));
    EXPECT_FALSE(texts.contains("newBestText"));
}

// A win counts the distance where the team crossed the target line, not where its
// finish walk took it, and the money of the whole run.
TEST(ResultPanelTest, AWinShowsWhereTheTeamCrossedTheLine) {
    GameHarness game;
    game.Open();
    game.Run("wait 2.5\nclick gamePlayBtn\nwait 0.5\n");
    const float crossed = HoldUntilOver(game);
    WaitForResult(game);
    game.Run("up\nwait 2\n");
    const nlohmann::json d = game.Dump();
    const nlohmann::json texts = d["ui"]["texts"]["ResultPanel"];
    EXPECT_EQ(texts["resultTitleText"], "LEVEL COMPLETE!");
    EXPECT_GT(d["player"]["distance"].get<float>(), crossed + 0.05f) << "the finish walk went on";
    // The dump of the frame the line was crossed already has that frame's first
    // step of the finish walk.
    const std::string shown = texts["distanceValue"].get<std::string>();
    EXPECT_NEAR(std::stof(shown), crossed, 0.05f) << shown;
    EXPECT_EQ(shown.back(), 'm');
    EXPECT_EQ(texts["earnedValue"], Dollars(d["money"].get<int>()));
    EXPECT_TRUE(texts.contains("newBestText"));
    // The run's read-outs have made way for the finish.
    EXPECT_FALSE(d["ui"]["texts"]["GamePanel"].contains("footstepsText"));
    EXPECT_FALSE(d["ui"]["fills"].contains("GamePanel"));
}

}  // namespace
