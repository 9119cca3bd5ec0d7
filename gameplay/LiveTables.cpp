/*
 * Polls the game data file after each update and has DataMgr check it when its text changed. Step
 * drives it: Poll settles error_, then either the play scene is loaded again or ShowBanner brings
 * the notice in line with error_. While it lives, DataMgr is told to keep its tables when a reload
 * fails.
 */
#include "gameplay/LiveTables.h"

#include "data/DataMgr.h"
#include "data/GameConfig.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "framework/Log.h"
#include "gameplay/Notices.h"
#include "ui/UIDataErrorPanel.h"

namespace {

// The file behind the text resource "Data/GameData", as the loader finds it.
bool ReadTablesFile(std::string& text) {
    const engine::Resources& res = engine::Resources::Current();
    const std::string stem = DataMgr::gameDataPath;
    // The first name that reads wins, so a .json hides a .txt beside it.
    for (const char* ext : {".json", ".txt", ""}) {
        if (res.ReadFile(stem + ext, text)) {
            return true;
        }
    }
    text.clear();
    return false;
}

}  // namespace

LiveTables::LiveTables(engine::Runtime& runtime) : runtime_(runtime) {
    DataMgr::KeepTablesOnFailedReload(true);
    system_ =
        runtime_.AddSystem(engine::Runtime::SystemPoint::AfterUpdate, [this](float) { Step(); });
}

LiveTables::~LiveTables() {
    runtime_.RemoveSystem(system_);
    // FindService can give null, so the notice is withdrawn just when the service is there.
    if (Notices* notices = runtime_.FindService<Notices>()) {
        notices->Withdraw(Notices::Kind::RefusedTables);
    }
    DataMgr::KeepTablesOnFailedReload(false);
}

void LiveTables::Poll(bool force) {
    std::string text;
    const bool found = ReadTablesFile(text);
    // A missing file compares as empty text, so its loss is checked once and not at each poll.
    if (seen_ && !force && text == text_) {
        return;
    }
    const bool first = !seen_;
    seen_ = true;
    text_ = std::move(text);
    if (first && found && DataMgr::Loaded() != nullptr && DataMgr::ReloadError().empty()) {
        // What the game loaded at start: nothing to check again.
        error_.clear();
        return;
    }
    std::string error;
    if (DataMgr::ReadTables(error) != nullptr) {
        if (!error_.empty()) {
            Log::Debug("LiveTables: " + std::string(DataMgr::gameDataPath) +
                       " can be played again; it comes into play with the next level load");
        }
        error_.clear();
    } else {
        error_ = error;
    }
}

void LiveTables::Step() {
    const double now = engine::Time::RealtimeSinceStartup();
    const bool reloadKey = engine::Input::Current().GetKeyDown(kReloadKey);
    if (reloadKey || now >= nextPoll_) {
        nextPoll_ = now + kPollSeconds;
        const bool refusedAtStart = DataMgr::Loaded() == nullptr && !DataMgr::LoadError().empty();
        Poll(reloadKey);
        // A good file comes into play at once with the key, and at once too when
        // the game had no tables to play at all.
        if (error_.empty() && (reloadKey || refusedAtStart)) {
            runtime_.LoadScene(Scenes::PlayScene);
            // The banner is left to the next step: shown_ still differs from the emptied error_ if
            // a notice was up.
            return;
        }
    }
    ShowBanner();
}

void LiveTables::ShowBanner() {
    if (error_ == shown_) {
        return;
    }
    Notices& notices = runtime_.GetService<Notices>();
    if (error_.empty()) {
        notices.Withdraw(Notices::Kind::RefusedTables);
    } else {
        notices.Post(Notices::Kind::RefusedTables,
                     {kBannerTitle, UIDataErrorPanel::Lines(error_), kBannerHint});
    }
    shown_ = error_;
}
