#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/FrameLoop.h"
#include "app/GameSession.h"
#include "app/PlatformInput.h"
#include "app/ScenarioRunner.h"
#include "app/SessionRecorder.h"
#include "data/GameConfig.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace {

// A window without a window: each frame's events come from the test, its size
// can change, drawing is left out.
class FakeHost : public FrameHost {
public:
    FakeHost(PlatformInput& input, int width, int height)
        : width_(width), height_(height), input_(input) {}
    // Called at each frame's poll with the frame's number, from 0.
    std::function<void(int frame, PlatformInput& input)> events;
    int width_;
    int height_;
    bool close = false;

    void PollEvents() override {
        if (events) {
            events(frame_, input_);
        }
        ++frame_;
    }
    void DrawableSize(int& width, int& height) override {
        width = width_;
        height = height_;
    }
    void Draw(engine::Runtime&, int, int) override { ++draws; }
    void Present() override {}
    bool CloseRequested() override { return close; }
    int draws = 0;

private:
    PlatformInput& input_;
    int frame_ = 0;
};

GameSession::Options Options(std::uint32_t seed, bool developerTools = true) {
    GameSession::Options options;
    options.developerTools = developerTools;
    options.resourcesFolder = PULLRUN_RESOURCES_DIR;
    options.seed = seed;
    options.screenWidth = 540;
    options.screenHeight = 960;
    return options;
}

engine::Vec2 ButtonCentre(const std::string& name) {
    std::vector<engine::Button*> buttons;
    engine::FindObjectsOfType<engine::Button>(buttons);
    for (engine::Button* b : buttons) {
        if (b->gameObject()->name() == name && b->isActiveAndEnabled()) {
            return b->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect().center();
        }
    }
    ADD_FAILURE() << "no button " << name;
    return {0.0f, 0.0f};
}

// Plays a session through the frame loop the way a window does, recording it.
struct Recording {
    std::string script;
    std::string dump;
    int draws = 0;
};

Recording Record(std::uint32_t seed, const std::function<void(GameSession&)>& save,
                 const std::vector<float>& frames,
                 const std::function<void(int, PlatformInput&, FakeHost&)>& events,
                 bool developerTools = true) {
    Recording out;
    std::ostringstream text;
    GameSession session(Options(seed, developerTools));
    save(session);
    PlatformInput input(session);
    FakeHost host(input, 540, 960);
    host.events = [&](int frame, PlatformInput& in) { events(frame, in, host); };
    FrameLoop loop(session, host);
    {
        SessionRecorder recorder(text);
        recorder.Begin(session);
        input.SetRecorder(&recorder);
        loop.SetRecorder(&recorder);
        for (float dt : frames) {
            EXPECT_TRUE(loop.Step(dt));
        }
        host.close = true;
        EXPECT_FALSE(loop.Step(1.0f / 60.0f));
        EXPECT_FALSE(loop.running());
    }
    out.script = text.str();
    out.dump = session.Dump();
    out.draws = host.draws;
    return out;
}

// The replay as pullrun --headless --script runs it: the default screen, seed and
// an empty save.
std::string Replay(const std::string& script, std::string* errors = nullptr) {
    GameSession::Options options;
    options.resourcesFolder = PULLRUN_RESOURCES_DIR;
    GameSession session(options);
    std::ostringstream out, err;
    ScenarioRunner runner(session, out, err);
    std::istringstream in(script);
    EXPECT_EQ(runner.Run(in), 0) << err.str();
    if (errors != nullptr) {
        *errors = err.str();
    }
    return session.Dump();
}

TEST(SessionRecorderTest, WritesTheStartThenEventsAndRunsOfEqualFrames) {
    const Recording r = Record(
        7,
        [](GameSession& s) {
            s.PinClock(1700000000000);
            auto& store = s.runtime().GetService<engine::Devices>().settings();
            store.SetString("note", "hello there");
            store.SetFloat("speed", 1.5f);
            store.SetInt("level", 3);
            store.SetString("bad", "a # b");
        },
        {1.0f / 60.0f, 1.0f / 60.0f, 0.02f, 0.02f, 1.0f / 60.0f},
        [](int frame, PlatformInput& in, FakeHost& host) {
            if (frame == 1) {
                in.FingerDown({100.5f, 200.0f});
            } else if (frame == 2) {
                in.FingerMove({110.0f, 190.0f});
                in.PressKey(engine::KeyCode::C);
                in.Focus(true);  // already focused: nothing happens
            } else if (frame == 4) {
                in.FingerUp({110.0f, 190.0f});
                in.Focus(false);
                host.width_ = 300;
                host.height_ = 400;
            }
        });
    EXPECT_EQ(r.script,
              "# A session recorded by pullrun. It starts from the save below: replay it on a\n"
              "# fresh data folder, pullrun --headless --data \"$(mktemp -d)\" --script FILE\n"
              "seed 7\n"
              "clock =1700000000000\n"
              "tools on\n"
              "screen 540 960\n"
              "# the saved value of bad cannot be written here; the replay starts without it\n"
              "set level int 3\n"
              "set note string hello there\n"
              "set speed float 1.5\n"
              "frames 1 0.0166666675\n"
              "down 100.5 200\n"
              "frames 1 0.0166666675\n"
              "move 110 190\n"
              "key C\n"
              "frames 2 0.0199999996\n"
              "up 110 190\n"
              "focus off\n"
              "screen 300 400\n"
              "frames 1 0.0166666675\n"
              "quit\n");
    // Drawn every frame but the one of a closed window.
    EXPECT_EQ(r.draws, 5);
}

TEST(SessionRecorderTest, AReplayEndsInTheStateOfTheRecordedSession) {
    // Home, tap PLAY, hold with a drag and a window resize, rest, lose and regain
    // focus, hold again, complete the run with C, then close the window: frames
    // of uneven length as a real window gives them.
    std::vector<float> frames;
    for (int i = 0; i < 600; ++i) {
        frames.push_back(i % 7 == 3 ? 0.031f : (i % 5 == 0 ? 0.0123f : 1.0f / 60.0f));
    }
    engine::Vec2 play;
    const Recording r = Record(
        5,
        [](GameSession& s) {
            // A player with a save: money to spend, an offline time to reward.
            auto& store = s.runtime().GetService<engine::Devices>().settings();
            store.SetInt(GameConfig::GameMoney, 120);
            store.SetString(GameConfig::OFFLINE_TIMESTAMP, std::to_string(s.NowUnixMs() - 90000));
        },
        frames,
        [&](int frame, PlatformInput& in, FakeHost& host) {
            if (frame == 150) {
                play = ButtonCentre("gamePlayBtn");
                in.FingerDown(play);
            } else if (frame == 151) {
                in.FingerUp(play);
            } else if (frame == 180) {
                in.FingerDown({270.0f, 300.0f});
            } else if (frame > 180 && frame < 260 && frame % 10 == 0) {
                in.FingerMove({270.0f + static_cast<float>(frame - 180), 300.0f});
            } else if (frame == 220) {
                host.width_ = 600;
                host.height_ = 1000;
            } else if (frame == 300) {
                in.FingerUp({350.0f, 310.5f});
            } else if (frame == 330) {
                in.Focus(false);
            } else if (frame == 360) {
                in.Focus(true);
            } else if (frame == 380) {
                in.FingerDown({300.0f, 500.0f});
            } else if (frame == 470) {
                in.FingerUp({300.0f, 500.0f});
            } else if (frame == 500) {
                in.PressKey(engine::KeyCode::C);
            }
        });
    const nlohmann::json recorded = nlohmann::json::parse(r.dump);
    // The session went somewhere: into the run, paid footsteps, ended the level.
    EXPECT_GT(recorded["player"]["distance"].get<float>(), 1.0f) << r.dump;
    EXPECT_GT(recorded["player"]["footsteps"].get<int>(), 0) << r.dump;
    // Closing the window quit the app, and the save noted when, on the recorded clock.
    const std::size_t at = r.script.find("clock =");
    ASSERT_NE(at, std::string::npos);
    const std::int64_t start = std::stoll(r.script.substr(at + 7));
    EXPECT_GT(std::stoll(recorded["prefs"][GameConfig::OFFLINE_TIMESTAMP].get<std::string>()),
              start);

    std::string errors;
    const std::string replayed = Replay(r.script, &errors);
    EXPECT_EQ(replayed, r.dump) << r.script;

    EXPECT_EQ(errors, "");

    // Without the start it records, the same events play out differently.
    std::string noStart;
    std::istringstream lines(r.script);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("screen 540", 0) != 0 && line.rfind("clock", 0) != 0 &&
            line.rfind("set ", 0) != 0) {
            noStart += line + "\n";
        }
    }
    EXPECT_NE(Replay(noStart), r.dump);
}

TEST(SessionRecorderTest, APlayersSessionReplaysWithoutTheDeveloperTools) {
    // Where the developer's window has its debug button, a player's has nothing: a
    // tap there, then C and F, leave the player at home, and so must the replay
    // (which otherwise starts with the tools on).
    engine::Vec2 debugButton;
    {
        GameSession developer(Options(3));
        for (int i = 0; i < 150; ++i) {
            developer.Frame();
        }
        debugButton = ButtonCentre("GMBtn");
    }
    std::vector<float> frames(240, 1.0f / 60.0f);
    const Recording r = Record(
        3, [](GameSession&) {}, frames,
        [&](int frame, PlatformInput& in, FakeHost&) {
            if (frame == 150) {
                in.FingerDown(debugButton);
            } else if (frame == 152) {
                in.FingerUp(debugButton);
            } else if (frame == 170) {
                in.PressKey(engine::KeyCode::C);
            } else if (frame == 190) {
                in.PressKey(engine::KeyCode::F);
            }
        },
        false);
    EXPECT_NE(r.script.find("tools off\n"), std::string::npos);
    const nlohmann::json recorded = nlohmann::json::parse(r.dump);
    EXPECT_FALSE(recorded["panels"].contains("GMPanel")) << r.dump;
    EXPECT_EQ(recorded["panels"].value("HomePanel", ""), "Show") << r.dump;
    EXPECT_EQ(Replay(r.script), r.dump);
    // With the tools on, the same tap opens the debug panel.
    std::string withTools = r.script;
    withTools.replace(withTools.find("tools off"), 9, "tools on");
    EXPECT_TRUE(nlohmann::json::parse(Replay(withTools))["panels"].contains("GMPanel"));
}

TEST(SessionRecorderTest, SeedingBeforeTheFirstFrameIsTheSameAsStartingWithTheSeed) {
    float started = 0.0f;
    {
        GameSession session(Options(9));
        started = session.runtime().random().Value();
    }
    GameSession session(Options(1));
    session.Reseed(9);
    EXPECT_EQ(session.runtime().random().Value(), started);
}

TEST(FrameTimerTest, FramesFollowTheClockWithinLimits) {
    struct Step {
        double now;
        float dt;
    };
    // The first frame has no previous one; a stall is cut to 0.1 s; a clock
    // that steps back gives an empty frame.
    const Step steps[] = {{100.0, 1.0f / 60.0f}, {100.02, 0.02f}, {100.03, 0.01f},
                          {105.0, 0.1f},         {104.0, 0.0f},   {104.05, 0.05f}};
    FrameTimer timer;
    for (const Step& s : steps) {
        EXPECT_NEAR(timer.Next(s.now), s.dt, 1e-6f) << s.now;
    }
}

}  // namespace
