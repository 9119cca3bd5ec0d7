#pragma once
#include <string>

#include "engine/Input.h"
#include "engine/Runtime.h"

// The tables while someone tunes them: watches Data/GameData.json in the resource
// folder and checks each change as it is saved. A change that can be played comes
// into play with the next load of the play scene (a retry or the next level), or
// at once with the reload key; one that cannot is refused, the tables in play stay,
// and a notice (Notices) names the records and fields until the file is fixed. Saved
// progress is the settings store's and no reload touches it; the next start of
// the play scene repairs values that the new tables no longer allow, as at start.
class LiveTables {
public:
    // Seconds between two looks at the file.
    static constexpr float kPollSeconds = 0.5f;
    static constexpr engine::KeyCode kReloadKey = engine::KeyCode::R;
    // The notice of a refused edit: this, the error one problem a line, and the hint.
    static constexpr const char* kBannerTitle = "GAME DATA NOT RELOADED";
    static constexpr const char* kBannerHint =
        "Playing on with the last good tables until Data/GameData.json is fixed";

    explicit LiveTables(engine::Runtime& runtime);
    ~LiveTables();
    LiveTables(const LiveTables&) = delete;
    LiveTables& operator=(const LiveTables&) = delete;

    // Why the tables on disk are refused; empty when they can be played.
    const std::string& Error() const { return error_; }

private:
    void Step();
    // Reads the file and checks it when it changed (or always, when forced).
    void Poll(bool force);
    // Posts or withdraws the notice when the error changes.
    void ShowBanner();

    engine::Runtime& runtime_;
    engine::Runtime::SystemId system_ = 0;
    double nextPoll_ = 0.0;
    bool seen_ = false;
    std::string text_;
    std::string error_;
    std::string shown_;
};
