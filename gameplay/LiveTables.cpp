#include "gameplay/LiveTables.h"

#include "data/DataMgr.h"
#include "data/GameConfig.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "framework/Log.h"
#include "gameplay/GameManager.h"
#include "ui/UIManager.h"
#include "ui/UITablesBanner.h"

namespace {

// The file behind the text resource "Data/GameData", as the loader finds it.
bool ReadTablesFile(std::string& text) {
    const engine::Resources& res = engine::Resources::Current();
    const std::string stem = DataMgr::gameDataPath;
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
    DataMgr::KeepTablesOnFailedReload(false);
}

void LiveTables::Poll(bool force) {
    std::string text;
    const bool found = ReadTablesFile(text);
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
            return;
        }
    }
    ShowBanner();
}

void LiveTables::ShowBanner() {
    // Only over a play scene that plays: a refused start has its own error screen.
    if (!GameManager::IsInitialized() || !GameManager::Instance()->IsStarted() ||
        !UIManager::IsInitialized()) {
        shown_.clear();
        return;
    }
    UIManager* ui = UIManager::Instance();
    UIBase* banner = ui->Panels().count(UITablesBanner::kName) != 0
                         ? ui->GetUIBase(UITablesBanner::kName)
                         : nullptr;
    const bool showing = banner != nullptr && banner->CurrentStatus() == UIStatus::Show;
    if (error_.empty()) {
        if (showing) {
            ui->HideUI(UITablesBanner::kName);
        }
        shown_.clear();
        return;
    }
    if (!showing) {
        ui->ShowUI(UITablesBanner::kName, MakeParams(error_));
    } else if (shown_ != error_) {
        ui->UpdateUI(UITablesBanner::kName, MakeParams(error_));
    }
    shown_ = error_;
}
