#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/GameHarness.h"

namespace {

class ScenarioRunnerTest : public ::testing::Test {
protected:
    ScenarioRunnerTest() { game.Open(); }
    int Run(const std::string& script) { return game.RunCode(script); }
    GameHarness game;
    std::ostringstream& out = game.out;
    std::ostringstream& err = game.err;
};

TEST_F(ScenarioRunnerTest, BadLinesStopWithCodeTwoNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\nbogus\n", "script line 2: unknown command 'bogus'"},
        {"# fine\n\nframes x\n", "script line 3: 'frames' takes a frame count"},
        {"down 10\n", "script line 1: 'down' takes 2 arguments"},
        {"click nopeBtn\n", "script line 1: no active button named 'nopeBtn'"},
        {"set k int 1.5\n", "script line 1: 'set k int' needs a whole number"},
        {"clock 100\n", "script line 1: 'clock' takes +MS"},
        {"key CF\n", "script line 1: 'key' takes one letter"},
    };
    for (const Case& c : cases) {
        err.str("");
        EXPECT_EQ(Run(c.script), 2) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

TEST_F(ScenarioRunnerTest, ArgumentsOutOfRangeStopWithCodeTwoNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1e30\n", "script line 1: 'wait' takes at most 1000000 seconds"},
        {"frames 1\nhold 1000001\n", "script line 2: 'hold' takes at most 1000000 seconds"},
        {"wait inf\n", "script line 1: 'wait' takes a number of seconds"},
        {"wait nan\n", "script line 1: 'wait' takes a number of seconds"},
        {"frames 10000001\n", "script line 1: 'frames' takes at most 10000000 frames"},
        {"frames 1 3.4e38\n", "script line 1: 'frames' takes at most 10000000 frames"},
        {"frames 1 inf\n", "script line 1: 'frames' takes a frame count"},
        {"down 540 1e9\n", "script line 1: 'down' position is far outside the screen"},
        {"down 540 960\nmove -1081 960\n",
         "script line 2: 'move' position is far outside the screen"},
        {"move 540 nan\n", "script line 1: 'move' needs two numbers X Y"},
        {"set k float inf\n", "script line 1: 'set k float' needs a number"},
        {"clock +-5000\n", "script line 1: 'clock' takes +MS"},
        {"clock +9223372036854775808\n", "script line 1: 'clock' takes +MS"},
    };
    for (const Case& c : cases) {
        err.str("");
        EXPECT_EQ(Run(c.script), 2) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.script << err.str();
    }
    // At the edges: a finger a screen off the edge, a long but bounded frame.
    err.str("");
    EXPECT_EQ(Run("down -1080 3840\nup\nframes 2 1000000\n"), 0) << err.str();
}

TEST_F(ScenarioRunnerTest, ALongFrameCountsAsATenthOfASecond) {
    ASSERT_EQ(Run("frames 3 0.5\nframes 1 1000000\n"), 0) << err.str();
    EXPECT_EQ(game.session().runtime().time().frameCount, 4);
    EXPECT_NEAR(game.session().runtime().time().time, 0.4, 1e-6);
}

TEST_F(ScenarioRunnerTest, ClockJumpsSaturateAtTheEndOfTime) {
    constexpr std::int64_t kEnd = std::numeric_limits<std::int64_t>::max();
    ASSERT_EQ(Run("clock +9223372036854775807\nclock +1\n"), 0) << err.str();
    EXPECT_EQ(game.session().runtime().clock().NowUnixNanos(), kEnd);
    // The game still writes its leave time from there.
    ASSERT_EQ(Run("wait 0.5\nfocus off\nclock +1000\nfocus on\n"), 0) << err.str();
    EXPECT_EQ(game.session().runtime().clock().NowUnixNanos(), kEnd);
}

TEST_F(ScenarioRunnerTest, DumpReportsTheGameAsOneJsonLine) {
    ASSERT_EQ(Run("wait 0.5  # into the play scene\nset note string hello there\n"
                  "set speed float 1.5\nfocus off\nclock +5000\nfocus on\ndump\n"),
              0)
        << err.str();
    const std::string text = out.str();
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    const nlohmann::json d = nlohmann::json::parse(text);
    for (const char* key : {"frame", "time", "scene", "level", "money", "prefs", "player", "camera",
                            "panels", "analytics", "log"}) {
        EXPECT_TRUE(d.contains(key)) << key;
    }
    EXPECT_EQ(d["frame"], 30);
    EXPECT_EQ(d["scene"], "PlayScene");
    EXPECT_EQ(d["prefs"]["note"], "hello there");
    EXPECT_EQ(d["prefs"]["speed"], 1.5);
    EXPECT_TRUE(d["prefs"].contains("offline_timestamp"));
    for (const char* key :
         {"kind", "count", "stamina", "maxStamina", "speed", "drain", "distance", "footsteps",
          "earnings", "canMove", "startMove", "over", "speedUp", "scaleMode", "team"}) {
        EXPECT_TRUE(d["player"].contains(key)) << key;
    }
}

TEST_F(ScenarioRunnerTest, QuitRunsTheQuitNoticesAndEndsTheScript) {
    EXPECT_EQ(Run("wait 0.5\nquit\nbogus\n"), 0);
    EXPECT_TRUE(game.runner().quitted());
    EXPECT_TRUE(game.session().runtime().quitRequested());
}

}  // namespace
