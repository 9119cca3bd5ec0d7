#include "app/GameSession.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "content/GameContent.h"
#include "data/DataMgr.h"
#include "data/GameConfig.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/device/Devices.h"
#include "engine/settings/SqliteSettingsStore.h"
#include "framework/StateMachine.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/CameraCenter.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerCtrl.h"
#include "ui/UIManager.h"

namespace {

// Writes events like the file client and remembers them for dumps.
class RecordingFileAnalytics : public engine::FileAnalyticsClient {
public:
    explicit RecordingFileAnalytics(const std::string& folder) : FileAnalyticsClient(folder) {}
    std::vector<engine::AnalyticsEvent> events;

protected:
    void Send(const engine::AnalyticsEvent& event) override {
        events.push_back(event);
        FileAnalyticsClient::Send(event);
    }
};

class RecordingLogAnalytics : public engine::LogAnalyticsClient {
public:
    std::vector<engine::AnalyticsEvent> events;

protected:
    void Send(const engine::AnalyticsEvent& event) override {
        events.push_back(event);
        LogAnalyticsClient::Send(event);
    }
};

const char* StateName(std::int32_t id) {
    switch (id) {
        case 1:
            return "Start";
        case 2:
            return "Gaming";
        case 3:
            return "Fail";
        case 4:
            return "Success";
        default:
            return "None";
    }
}

const char* StatusName(UIStatus status) {
    switch (status) {
        case UIStatus::Show:
            return "Show";
        case UIStatus::Hide:
            return "Hide";
        default:
            return "None";
    }
}

}  // namespace

GameSession::GameSession(const Options& options) {
    // Everything the game logs is kept for dumps and still shown on stderr.
    log_ = std::make_unique<engine::LogCapture>(options.echoLog);
    runtime_ = std::make_unique<engine::Runtime>();
    runtime_->random().Seed(options.seed);
    auto clock = std::make_unique<ScriptClock>();
    clock_ = clock.get();
    runtime_->SetClock(std::move(clock));
    engine::Screen::SetSize(options.screenWidth, options.screenHeight);

    auto& devices = runtime_->GetService<engine::Devices>();
    if (!options.dataFolder.empty()) {
        devices.Install<engine::SqliteSettingsStore>(options.dataFolder);
        auto& analytics = devices.Install<RecordingFileAnalytics>(options.dataFolder);
        recorded_ = &analytics.events;
    } else {
        auto& analytics = devices.Install<RecordingLogAnalytics>();
        recorded_ = &analytics.events;
    }

    auto& resources = runtime_->GetService<engine::Resources>();
    if (!options.resourcesFolder.empty()) {
        resources.SetRoot(options.resourcesFolder);
    }
    content::RegisterGameContent(*runtime_);
    runtime_->LoadSceneNow(Scenes::Loading);
}

GameSession::~GameSession() {
    runtime_.reset();
    log_.reset();
}

void GameSession::Frame(float dt) {
    runtime_->Tick(dt);
}

namespace {

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

}  // namespace

void GameSession::AdvanceClock(std::int64_t ms) {
    clock_->offsetMs = SaturatingAdd(clock_->offsetMs, ms);
}

std::int64_t GameSession::ScriptClock::NowUnixNanos() const {
    std::int64_t offsetNs = 0;
    if (__builtin_mul_overflow(offsetMs, std::int64_t{1000000}, &offsetNs)) {
        offsetNs = offsetMs > 0 ? std::numeric_limits<std::int64_t>::max()
                                : std::numeric_limits<std::int64_t>::min();
    }
    return SaturatingAdd(system.NowUnixNanos(), offsetNs);
}

const std::vector<engine::AnalyticsEvent>& GameSession::analytics() const {
    return *recorded_;
}

std::vector<engine::LogEntry> GameSession::TakeProblems() {
    std::vector<engine::LogEntry> out;
    const auto& entries = log_->Entries();
    for (; logRead_ < entries.size(); ++logRead_) {
        if (entries[logRead_].level != engine::LogLevel::Info) {
            out.push_back(entries[logRead_]);
        }
    }
    // Info lines are not kept: a long session must not grow without end.
    if (logRead_ == entries.size()) {
        log_->Clear();
        logRead_ = 0;
    }
    return out;
}

std::string GameSession::Dump() {
    nlohmann::ordered_json j;
    const engine::TimeState& t = runtime_->time();
    j["frame"] = t.frameCount;
    j["time"] = t.time;
    j["scene"] = runtime_->activeScene().name();
    GameManager* gm = GameManager::IsInitialized() ? GameManager::Instance() : nullptr;
    j["level"] = gm != nullptr ? gm->CurrentLevel() : 0;
    j["money"] = gm != nullptr ? gm->Money() : 0;

    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    for (const engine::SettingEntry& e :
         runtime_->GetService<engine::Devices>().settings().Entries()) {
        std::visit([&](const auto& v) { prefs[e.key] = v; }, e.value);
    }
    j["prefs"] = prefs;

    nlohmann::ordered_json player = nlohmann::ordered_json::object();
    if (PlayerCtrl* p = PlayerCtrl::Instance()) {
        player["kind"] = p->CurAnimalId();
        player["count"] = p->CurAnimals();
        player["stamina"] = p->curStamina;
        player["maxStamina"] = p->MaxStamina();
        player["speed"] = p->CurSpeed();
        player["drain"] = p->CurReduceSpeed();
        player["distance"] = p->GetMoveDistance();
        player["footsteps"] = p->FootstepCount();
        player["earnings"] = p->CurEarnings();
        player["canMove"] = p->IsCanMove();
        player["startMove"] = p->IsStartMove();
        player["over"] = p->IsOver();
        player["speedUp"] = p->IsSpeedUp();
        player["scaleMode"] = p->IsScaleMode();
        nlohmann::ordered_json team = nlohmann::ordered_json::array();
        for (const auto& a : p->animalBases) {
            if (AnimalBase* animal = a.Get()) {
                const engine::Vec3 pos = animal->transform()->position();
                team.push_back({pos.x, pos.y, pos.z});
            }
        }
        player["team"] = team;
    }
    j["player"] = player;

    std::int32_t state = 0;
    if (CameraCenter* cam = CameraCenter::Instance.Get()) {
        if (cam->CameraStateMachine) {
            state = cam->CameraStateMachine->GetCurStateID();
        }
    }
    j["camera"] = StateName(state);

    nlohmann::ordered_json panels = nlohmann::ordered_json::object();
    if (UIManager::IsInitialized()) {
        std::map<std::string, std::string> sorted;
        for (const auto& [name, ref] : UIManager::Instance()->Panels()) {
            if (UIBase* ui = ref.Get()) {
                sorted[name] = StatusName(ui->CurrentStatus());
            }
        }
        for (const auto& [name, status] : sorted) {
            panels[name] = status;
        }
    }
    j["panels"] = panels;

    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const engine::AnalyticsEvent& e : analytics()) {
        events.push_back(engine::AnalyticsEventToJson(e));
    }
    j["analytics"] = events;

    nlohmann::ordered_json log = nlohmann::ordered_json::array();
    for (const engine::LogEntry& e : TakeProblems()) {
        log.push_back({{"level", engine::LogLevelName(e.level)}, {"text", e.text}});
    }
    j["log"] = log;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
