/*
 * Checks what the developer flag switches on, from both ends. One test plays the same script in a
 * fresh game for each pairing of build and key, and expects the debug button, the early end of the
 * run and the result panel only where the tools are on. The other feeds command lines to the
 * argument parser and needs no game.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/AppArgs.h"
#include "app/ButtonLookup.h"
#include "engine/DeveloperTools.h"
#include "gameplay/PlayerCtrl.h"
#include "support/GameHarness.h"
#include "ui/UIGMPanel.h"
#include "ui/UIManager.h"

namespace {

// The same game with and without the developer's tools: the debug panel's button
// on the home panel and the keys that complete (C) or fail (F) a run.
TEST(PlayerBuildTest, DebugButtonAndKeysExistOnlyInTheDeveloperBuild) {
    struct Case {
        bool developer;
        const char* key;
    };
    const Case cases[] = {{true, "C"}, {true, "F"}, {false, "C"}, {false, "F"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.developer ? "developer " : "player ") + c.key);
        GameHarness game;
        // Set before Open, so the game starts with the choice already made.
        game.developerTools = c.developer;
        game.Open();
        EXPECT_EQ(engine::DeveloperTools::Enabled(), c.developer);
        game.Run("wait 2.5");
        // With the play button found, the home panel is up, so a missing GMBtn means it is absent
        // rather than late.
        ASSERT_NE(FindActiveButtonRect("gamePlayBtn"), nullptr);
        EXPECT_EQ(FindActiveButtonRect("GMBtn") != nullptr, c.developer);
        EXPECT_EQ(game.RunCode("click GMBtn") == 0, c.developer);
        if (c.developer) {
            game.Run("click hideGMBtn\nwait 0.3");
        }

        game.Run(std::string("click gamePlayBtn\nwait 0.5\ndown 540 700\nwait 1\nkey ") + c.key +
                 "\nframes 3");
        PlayerCtrl* pc = PlayerCtrl::Instance();
        ASSERT_NE(pc, nullptr);
        EXPECT_EQ(pc->IsOver(), c.developer);
        game.Run("wait 1.5\nup\nwait 0.5");
        const bool resultShown = game.Dump()["panels"].value("ResultPanel", "") == "Show";
        EXPECT_EQ(resultShown, c.developer);
        if (!c.developer) {
            // The run goes on as if no key had been pressed.
            EXPECT_GT(pc->GetMoveDistance(), 1.0f);
        }
    }
}

TEST(PlayerBuildTest, TheWindowTakesTheDeveloperFlag) {
    std::string error;
    for (const bool dev : {false, true}) {
        AppArgs args;
        std::vector<std::string> words = {"pullrun", "--size", "540x960"};
        if (dev) {
            words.push_back("--dev");
        }
        // argv points into the strings of words, so words must be complete first: a later
        // push_back could move them and leave these pointers dangling.
        std::vector<char*> argv;
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        ASSERT_TRUE(ParseAppArgs(static_cast<int>(argv.size()), argv.data(), args, error)) << error;
        EXPECT_EQ(args.dev, dev);
    }
}

}  // namespace
