/*
 * Feeds short text scripts to a real game session through a shared harness and checks the exit
 * code, the error text, the JSON that dump prints and the state the session is left in. The
 * session lives as long as one test, so scripts run one after another in a test carry on from the
 * same clock, frame count and open panels, while line numbers in messages start again at 1. Code 0
 * means the script ran to its end or was ended by quitting, and code 2 means a line was refused.
 * The last test puts a recording host between runner and session to see what a window would
 * receive.
 */
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/device/Devices.h"
#include "support/GameHarness.h"

namespace {

class ScenarioRunnerTest : public ::testing::Test {
protected:
    // Opening here gives each test a session of its own, so clocks, saved values and quit flags do
    // not leak from one test to the next.
    ScenarioRunnerTest() { game.Open(); }
    int Run(const std::string& script) { return game.RunCode(script); }
    GameHarness game;
    // These alias the harness streams, so they show whatever the scripts have written so far. A
    // test that looks for a message after several scripts has to empty err itself first.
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
        {"shot a.png\n",
         "script line 1: 'shot' needs a window: run with the window or --offscreen"},
        {"frames 1\nseed 3\n", "script line 2: 'seed' must come before the first frame"},
        {"seed -1\n", "script line 1: 'seed' takes a whole number"},
        {"tools maybe\n", "script line 1: 'tools' takes on or off"},
        {"frames 1\ntools off\n", "script line 2: 'tools' must come before the first frame"},
        {"screen 300\n", "script line 1: 'screen' takes a width and a height in pixels"},
        {"screen 300 -4\n", "script line 1: 'screen' takes a width and a height in pixels"},
        {"up 5\n", "script line 1: 'up' takes no arguments or X Y"},
        {"clock =\n", "script line 1: 'clock' takes +MS or =UNIXMS"},
        {"clock =-5\n", "script line 1: 'clock' takes +MS or =UNIXMS"},
        {"clock =9000000000001\n", "script line 1: 'clock' takes +MS or =UNIXMS"},
    };
    for (const Case& c : cases) {
        // Emptied before each case, since a message left by an earlier one could otherwise satisfy
        // the search below.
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
    // Two kinds of refusal are kept apart: a finite value past the limit (1e30 seconds) is told
    // the limit, while inf and nan are treated as not being a number at all. Several cases sit
    // just past an edge: 10000001 frames, 1000001 seconds, x at -1081, and 9223372036854775808,
    // one more than a signed 64-bit integer holds. A frame length that is too large, as in 'frames
    // 1 3.4e38', gets the same message as a frame count that is too large.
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
    // The accepted side of the same limits: x of -1080 passes where -1081 was refused, and a
    // single frame may be given a length of 1000000 seconds.
    EXPECT_EQ(Run("down -1080 3840\nup\nframes 2 1000000\n"), 0) << err.str();
}

TEST_F(ScenarioRunnerTest, ALongFrameCountsAsATenthOfASecond) {
    // Both lengths are cut to 0.1 s of game time, so the total is 3 x 0.1 + 1 x 0.1 = 0.4 s over
    // four frames, however long the frames claimed to be.
    ASSERT_EQ(Run("frames 3 0.5\nframes 1 1000000\n"), 0) << err.str();
    EXPECT_EQ(game.session().runtime().time().frameCount, 4);
    EXPECT_NEAR(game.session().runtime().time().time, 0.4, 1e-6);
}

TEST_F(ScenarioRunnerTest, ClockJumpsSaturateAtTheEndOfTime) {
    constexpr std::int64_t kEnd = std::numeric_limits<std::int64_t>::max();
    // The first argument is the largest signed 64-bit number, so it parses, but as milliseconds it
    // is far more than the nanosecond clock can hold. The clock has to stop at its maximum, and
    // the further +1 must leave it there and not wrap to a negative time.
    ASSERT_EQ(Run("clock +9223372036854775807\nclock +1\n"), 0) << err.str();
    EXPECT_EQ(game.session().runtime().clock().NowUnixNanos(), kEnd);
    // The game still writes its leave time from there.
    ASSERT_EQ(Run("wait 0.5\nfocus off\nclock +1000\nfocus on\n"), 0) << err.str();
    EXPECT_EQ(game.session().runtime().clock().NowUnixNanos(), kEnd);
}

TEST_F(ScenarioRunnerTest, DumpReportsTheGameAsOneJsonLine) {
    // The note's value contains a space and runs to the end of the line, whereas text after the #
    // on the first line is dropped.
    ASSERT_EQ(Run("wait 0.5  # into the play scene\nset note string hello there\n"
                  "set speed float 1.5\nfocus off\nclock +5000\nfocus on\ndump\n"),
              0)
        << err.str();
    const std::string text = out.str();
    // One newline in the whole output means the dump is a single line, so a reader can take it
    // line by line.
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    const nlohmann::json d = nlohmann::json::parse(text);
    for (const char* key : {"frame", "time", "scene", "level", "money", "prefs", "player", "camera",
                            "panels", "analytics", "log"}) {
        EXPECT_TRUE(d.contains(key)) << key;
    }
    // Half a second at the default 60 frames a second is 30 frames. The set, focus, clock and dump
    // lines add none.
    EXPECT_EQ(d["frame"], 30);
    EXPECT_EQ(d["scene"], "PlayScene");
    EXPECT_EQ(d["prefs"]["note"], "hello there");
    EXPECT_EQ(d["prefs"]["speed"], 1.5);
    // The script never sets this key, so its presence shows that the game saved it on its own.
    EXPECT_TRUE(d["prefs"].contains("offline_timestamp"));
    for (const char* key :
         {"kind", "count", "stamina", "maxStamina", "speed", "drain", "distance", "footsteps",
          "earnings", "canMove", "startMove", "over", "speedUp", "scaleMode", "team"}) {
        EXPECT_TRUE(d["player"].contains(key)) << key;
    }
}

TEST_F(ScenarioRunnerTest, SlideDragsTheSliderThroughTheEventSystem) {
    ASSERT_EQ(Run("wait 2.5\nclick GMBtn\nslide lvSlider 0.25\ndump\n"), 0) << err.str();
    const nlohmann::json d = nlohmann::json::parse(out.str());
    // A quarter of 24 levels: the panel heard the drag and snapped the value to level 6.
    EXPECT_FLOAT_EQ(d["ui"]["sliders"]["lvSlider"].get<float>(), 0.25f);
    EXPECT_EQ(d["ui"]["texts"]["GMPanel"]["stipBtnText"], "Go Level 6");
    // Repeated names are told apart by their parents.
    EXPECT_EQ(d["ui"]["texts"]["GMPanel"]["addLvBtn/Label"], "+");
    // Dragging the slider only picks a target: the home panel still shows the current level, 1.
    EXPECT_EQ(d["ui"]["texts"]["HomePanel"]["levelText"], "Level 1");

    struct Case {
        const char* script;
        const char* message;
    };
    // These carry on with the panel opened above, so lvSlider is active until the last case closes
    // it. A new case that needs the slider belongs before that one.
    const Case cases[] = {
        {"slide nopeSlider 0.5\n", "no active slider named 'nopeSlider'"},
        {"slide lvSlider 1.5\n", "'slide lvSlider' takes a value from 0 to 1"},
        {"slide lvSlider -0.1\n", "'slide lvSlider' takes a value from 0 to 1"},
        {"slide lvSlider half\n", "'slide lvSlider' takes a value from 0 to 1"},
        {"slide lvSlider\n", "'slide' takes 2 arguments"},
        // A closed panel takes its slider with it.
        {"click hideGMBtn\nslide lvSlider 0.5\n", "no active slider named 'lvSlider'"},
    };
    for (const Case& c : cases) {
        err.str("");
        EXPECT_EQ(Run(c.script), 2) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

TEST_F(ScenarioRunnerTest, DumpListsTheAddressesTheGameAskedToOpenInOrder) {
    ASSERT_EQ(Run("wait 0.5\n"), 0);
    // The browser is called directly, between two scripts of the same session, and the later dump
    // has to report what happened in that gap.
    engine::Browser& browser = game.session().runtime().GetService<engine::Devices>().browser();
    EXPECT_TRUE(browser.OpenUrl("https://pages.example.org/tolvane/privacy.html"));
    // Refused addresses are not opened, so not listed.
    EXPECT_FALSE(browser.OpenUrl("file:///etc/passwd"));
    EXPECT_TRUE(browser.OpenUrl("https://pages.example.org/terms.html"));
    ASSERT_EQ(Run("dump\n"), 0);
    const nlohmann::json d = nlohmann::json::parse(out.str());
    EXPECT_EQ(d["ui"]["opened"],
              nlohmann::json::parse(R"(["https://pages.example.org/tolvane/privacy.html",
        "https://pages.example.org/terms.html"])"));
    EXPECT_TRUE(d["ui"]["texts"].is_object());
    EXPECT_TRUE(d["ui"]["sliders"].empty());
}

TEST_F(ScenarioRunnerTest, QuitRunsTheQuitNoticesAndEndsTheScript) {
    // The bogus line would give code 2 if it were read, so 0 proves that nothing after quit runs.
    EXPECT_EQ(Run("wait 0.5\nquit\nbogus\n"), 0);
    EXPECT_TRUE(game.runner().quitted());
    EXPECT_TRUE(game.session().runtime().quitRequested());
}

TEST_F(ScenarioRunnerTest, APinnedClockRunsWithTheFramesAndStillMovesAhead) {
    // 60 frames of 1/60 s add 1000 ms to the pinned 1000, giving 2000.
    ASSERT_EQ(Run("clock =1000\nframes 60\n"), 0) << err.str();
    EXPECT_EQ(game.session().NowUnixMs(), 2000);
    // The jump makes 2500, then 30 frames of 0.02 s add 600 ms, giving 3100. Pinning sets a
    // starting point and does not freeze the clock.
    ASSERT_EQ(Run("clock +500\nframes 30 0.02\n"), 0) << err.str();
    EXPECT_EQ(game.session().NowUnixMs(), 3100);
}

TEST_F(ScenarioRunnerTest, ScreenResizesAndUpLiftsTheFingerWhereItSays) {
    // The final frame is the one that delivers the release, so the touch can still be read in its
    // Ended phase, at the place given to 'up' and not where the finger went down.
    ASSERT_EQ(Run("screen 300 400\ndown 10 20\nframes 1\nup 50 60.5\nframes 1\n"), 0) << err.str();
    EXPECT_EQ(engine::Screen::Width(), 300);
    EXPECT_EQ(engine::Screen::Height(), 400);
    const engine::Input& input = engine::Input::Current();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, engine::TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position.x, 50.0f);
    EXPECT_EQ(input.GetTouch(0).position.y, 60.5f);
}

// A window's side of a script: what reached it, in order.
class RecordingHost : public ScenarioHost {
public:
    // Keeps only a reference, so the session must outlive the host.
    explicit RecordingHost(GameSession& session) : session_(session) {}
    std::vector<std::string> calls;
    int framesLeft = 1000;

    bool Frame(float dt) override {
        // A budget of 3 lets three frames through and refuses the fourth. Returning false without
        // running the session is how the host says that its window is gone.
        if (framesLeft-- <= 0) {
            return false;
        }
        session_.Frame(dt);
        calls.push_back("frame");
        return true;
    }
    void Resize(int width, int height) override {
        calls.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
    }
    bool Shot(const std::string& file, std::string& error) override {
        // One file name is made to fail, so a test can follow the host's error text back to the
        // script's error line. The failed shot is not recorded.
        if (file == "locked.png") {
            error = "cannot write locked.png";
            return false;
        }
        calls.push_back("shot " + file);
        return true;
    }

private:
    GameSession& session_;
};

TEST_F(ScenarioRunnerTest, AHostGetsTheFramesResizesAndShotsAndCanEndTheScript) {
    RecordingHost host(game.session());
    // With a host set, 'shot' is accepted, where the same command without one is refused for want
    // of a window.
    game.runner().SetHost(&host);
    EXPECT_EQ(Run("frames 2\nscreen 300 400\nshot a.png\nshot locked.png\nframes 1\n"), 2);
    EXPECT_NE(err.str().find("script line 4: cannot write locked.png"), std::string::npos)
        << err.str();
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"frame", "frame", "resize 300x400", "shot a.png"}));
    EXPECT_EQ(game.session().runtime().time().frameCount, 2);

    // The window closes during a wait: the script ends there, as after quit.
    host.framesLeft = 3;
    // A wait of 1 s wants 60 frames but gets three, so the count goes from 2 to 5. The code is
    // still 0, because a closed window is not a script error, and the empty output shows that dump
    // was not reached.
    EXPECT_EQ(Run("wait 1\ndump\n"), 0);
    EXPECT_TRUE(game.runner().quitted());
    EXPECT_EQ(game.session().runtime().time().frameCount, 5);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
