#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/device/Analytics.h"

// One run of the game without a window: the runtime, the player's store and
// analytics file, a clock that scripts can move, and the game's content, started
// from the loading scene.
class GameSession {
public:
    struct Options {
        // Folder of the settings store and the analytics file; empty keeps both in memory.
        std::string dataFolder;
        std::string resourcesFolder;
        std::uint32_t seed = 1;
        int screenWidth = 1080;
        int screenHeight = 1920;
        // Whether the game's log also goes to stderr.
        bool echoLog = true;
    };

    explicit GameSession(const Options& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::Runtime& runtime() { return *runtime_; }
    void Frame(float dt = 1.0f / 60.0f);
    // Saturates: a jump past the end of time leaves the clock there.
    void AdvanceClock(std::int64_t ms);

    const std::vector<engine::AnalyticsEvent>& analytics() const;
    // Warnings and errors since the previous call.
    std::vector<engine::LogEntry> TakeProblems();

    // One line of JSON describing the game now.
    std::string Dump();

private:
    // The system clock, moved ahead by scripts.
    struct ScriptClock : engine::Clock {
        std::int64_t offsetMs = 0;
        engine::SystemClock system;
        std::int64_t NowUnixNanos() const override;
    };

    std::unique_ptr<engine::LogCapture> log_;
    std::size_t logRead_ = 0;
    std::unique_ptr<engine::Runtime> runtime_;
    ScriptClock* clock_ = nullptr;
    engine::AnalyticsClient* analytics_ = nullptr;
    std::vector<engine::AnalyticsEvent>* recorded_ = nullptr;
};
