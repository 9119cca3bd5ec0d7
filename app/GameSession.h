#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/device/Analytics.h"
#include "engine/device/Browser.h"

class LiveTables;

// One run of the game without a window: the runtime, the player's store and
// analytics file, a clock that scripts can move, and the game's content, started
// from the loading scene.
class GameSession {
public:
    // The notice while another copy of the game holds the data folder.
    static constexpr const char* kSaveHeldElsewhereTitle = "PLAYING WITHOUT SAVING";
    static constexpr const char* kSaveHeldElsewhereMessage =
        "Another copy of the game is open: nothing you do here is saved.";
    static constexpr const char* kSaveHeldElsewhereHint =
        "Close the other copy and start this one again to save your progress.";

    struct Options {
        // Folder of the settings store and the analytics file; empty keeps both in memory.
        std::string dataFolder;
        std::string resourcesFolder;
        std::uint32_t seed = 1;
        int screenWidth = 1080;
        int screenHeight = 1920;
        // Off: web addresses the game opens are only recorded (see openedUrls).
        bool systemBrowser = false;
        // The web page: settings in the browser's storage and analytics kept in a
        // bounded buffer for the page, sent to `analyticsEndpoint` when one is given.
        // Only the web build has these; elsewhere the flag is refused with an error.
        bool browser = false;
        std::string analyticsEndpoint;
        // Whether the game's log also goes to stderr.
        bool echoLog = true;
        // Reload the tables when Data/GameData.json changes (LiveTables).
        bool watchTables = false;
        // The debug panel's button and the debug keys. On for the runner and the
        // tests; a player's window and page turn it off.
        bool developerTools = true;
        // The scene to start in; empty starts the game from its loading scene.
        std::string firstScene;
    };

    explicit GameSession(const Options& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::Runtime& runtime() { return *runtime_; }
    void Frame(float dt = 1.0f / 60.0f);
    // Saturates: a jump past the end of time leaves the clock there.
    void AdvanceClock(std::int64_t ms);
    // From now on the UTC clock reads unixMs and then runs with the frames' time
    // instead of the system's, so a replay reads the same times as its recording.
    void PinClock(std::int64_t unixMs);
    std::int64_t NowUnixMs() const { return clock_->NowUnixNanos() / 1000000; }

    // Out of sight (focus lost, page hidden) the game stands still and silent:
    // game time stops, a held finger lifts and the sound goes quiet until it is
    // seen again. The runtime's focus notices drive it.
    bool paused() const { return paused_; }

    std::uint32_t seed() const { return seed_; }
    // Seeds the random source again; the same as starting with that seed as long
    // as nothing has drawn from it yet (before the first frame).
    void Reseed(std::uint32_t seed);

    const std::vector<engine::AnalyticsEvent>& analytics() const;
    // The addresses the game asked to open, in order; empty with the system browser.
    std::vector<std::string> openedUrls() const;
    // Warnings and errors since the previous call.
    std::vector<engine::LogEntry> TakeProblems();

    // One line of JSON describing the game now.
    std::string Dump();

    // The watch on the tables; none unless the options asked for it.
    const LiveTables* liveTables() const { return liveTables_.get(); }

private:
    // The system clock, moved ahead by scripts.
    struct ScriptClock : engine::Clock {
        std::int64_t offsetMs = 0;
        engine::SystemClock system;
        // Set once pinned: the start, and the frames' time since.
        std::optional<std::int64_t> pinnedNanos;
        double frameSeconds = 0.0;
        std::int64_t NowUnixNanos() const override;
    };

    std::unique_ptr<engine::LogCapture> log_;
    std::size_t logRead_ = 0;
    std::unique_ptr<engine::Runtime> runtime_;
    ScriptClock* clock_ = nullptr;
    std::uint32_t seed_ = 1;
    engine::AnalyticsClient* analytics_ = nullptr;
    const std::vector<engine::AnalyticsEvent>* recorded_ = nullptr;
    engine::FakeBrowser* browser_ = nullptr;
    std::unique_ptr<LiveTables> liveTables_;
    bool paused_ = false;
    float scaleBeforePause_ = 1.0f;

    void SetPaused(bool paused);
};
