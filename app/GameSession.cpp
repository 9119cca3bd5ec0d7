/*
 * Builds and drives one run of the game and describes it as JSON. The constructor fills the
 * runtime with clock, store, analytics, resources and content, then loads the first scene, so
 * whatever a scene asks for must be installed before that. Frame ticks the runtime and, once the
 * clock is pinned, moves the clock by the same dt. The runtime owns the clock and the devices;
 * clock_, recorded_ and browser_ merely point into it and hold only while it lives. Dump gathers
 * state from the game's singletons and the device services, and also empties the captured log
 * through TakeProblems.
 */
#include "app/GameSession.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "content/GameContent.h"
#include "data/DataMgr.h"
#include "data/GameConfig.h"
#include "engine/DeveloperTools.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/device/Devices.h"
#ifdef __EMSCRIPTEN__
#include "engine/device/WebDevices.h"
#include "engine/settings/BrowserSettingsStore.h"
#else
#include "engine/settings/SqliteSettingsStore.h"
#endif
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/StateMachine.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/CameraCenter.h"
#include "gameplay/GameManager.h"
#include "gameplay/LiveTables.h"
#include "gameplay/Notices.h"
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

// The counterpart for a session without a data folder: the events go to the log client instead of
// a file, and the same kind of list serves the dumps.
class RecordingLogAnalytics : public engine::LogAnalyticsClient {
public:
    std::vector<engine::AnalyticsEvent> events;

protected:
    void Send(const engine::AnalyticsEvent& event) override {
        events.push_back(event);
        LogAnalyticsClient::Send(event);
    }
};

// Names a camera state for the dump. An id outside 1 to 4 reads None, and so does the 0 that Dump
// passes when there is no camera or state machine.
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

// How strongly a canvas element shows: its own alpha times every enabled group
// fader above it. Zero for an inactive or disabled one.
float ShownAlpha(const engine::Graphic& g) {
    if (!g.isActiveAndEnabled()) {
        return 0.0f;
    }
    float alpha = g.color().a;
    // The walk starts at the element itself, so a CanvasGroup on its own object counts too. Colour
    // alpha 0.8 under faders of 0.5 and 0.5 gives 0.2; once the product is zero no other factor
    // can raise it, so the walk stops.
    for (const engine::Transform* t = g.transform(); t != nullptr && alpha > 0.0f;
         t = t->parent()) {
        if (const auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>();
            group != nullptr && group->enabled()) {
            alpha *= group->alpha();
        }
    }
    return alpha;
}

// Keys for the elements of one panel: each object's name, or where a name repeats
// within the panel (every button's "Label") as much of the path to it as tells
// them apart. Worked out over all of them, shown or not, so a key never changes
// with what else is visible.
template <class T>
std::vector<std::string> ElementKeys(const engine::GameObject* root, const std::vector<T*>& found) {
    std::vector<std::vector<std::string>> chains;
    for (const T* e : found) {
        // A chain runs from the element's name outwards and leaves out the panel root: a Label in
        // Play in Menu becomes Label, Play, Menu.
        std::vector<std::string> chain{e->gameObject()->name()};
        for (const engine::Transform* up = e->transform()->parent();
             up != nullptr && up != root->transform(); up = up->parent()) {
            chain.push_back(up->gameObject()->name());
        }
        chains.push_back(std::move(chain));
    }
    // Joins the innermost n names in reading order, outermost first: n = 2 on Label, Play, Menu
    // gives Play/Label. A shorter chain gives all it has, so comparing chains of different lengths
    // stays in range.
    const auto suffix = [&](std::size_t i, std::size_t n) {
        std::string key;
        for (std::size_t k = std::min(n, chains[i].size()); k-- > 0;) {
            key += chains[i][k] + (k > 0 ? "/" : "");
        }
        return key;
    };
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // The shortest tail of the path that no other element of the panel shares.
        std::size_t n = 1;
        // Label alone fails when another button has one, so n grows to 2 and the keys become
        // Play/Label and Quit/Label. The search ends at the full path, which is taken without a
        // further comparison.
        for (; n < chains[i].size(); ++n) {
            bool unique = true;
            for (std::size_t j = 0; j < found.size() && unique; ++j) {
                unique = j == i || suffix(j, n) != suffix(i, n);
            }
            if (unique) {
                break;
            }
        }
        keys.push_back(suffix(i, n));
    }
    return keys;
}

// For the panels on screen: the texts a player can see (active, not fully
// transparent) and the fill amount of every shown filled image; then the sliders'
// values and the opened addresses.
nlohmann::ordered_json UiDump(const std::vector<std::string>& opened) {
    nlohmann::ordered_json texts = nlohmann::ordered_json::object();
    nlohmann::ordered_json fills = nlohmann::ordered_json::object();
    if (UIManager::IsInitialized()) {
        // A std::map sorts the panels by name and ordered_json keeps insertion order, so the
        // output does not depend on the order of Panels().
        std::map<std::string, engine::GameObject*> shown;
        for (const auto& [name, ref] : UIManager::Instance()->Panels()) {
            if (UIBase* ui = ref.Get(); ui != nullptr && ui->gameObject()->activeInHierarchy()) {
                shown[name] = ui->gameObject();
            }
        }
        for (const auto& [name, root] : shown) {
            std::vector<engine::Text*> found;
            root->GetComponentsInChildren<engine::Text>(found, true);
            const std::vector<std::string> keys = ElementKeys(root, found);
            nlohmann::ordered_json panel = nlohmann::ordered_json::object();
            for (std::size_t i = 0; i < found.size(); ++i) {
                if (ShownAlpha(*found[i]) > 0.0f) {
                    panel[keys[i]] = found[i]->text();
                }
            }
            texts[name] = panel;

            std::vector<engine::Image*> images;
            root->GetComponentsInChildren<engine::Image>(images, true);
            std::vector<engine::Image*> filled;
            for (engine::Image* image : images) {
                if (image->type() == engine::ImageType::Filled) {
                    filled.push_back(image);
                }
            }
            const std::vector<std::string> fillKeys = ElementKeys(root, filled);
            nlohmann::ordered_json panelFills = nlohmann::ordered_json::object();
            for (std::size_t i = 0; i < filled.size(); ++i) {
                if (ShownAlpha(*filled[i]) > 0.0f) {
                    panelFills[fillKeys[i]] = filled[i]->fillAmount();
                }
            }
            // A panel without shown filled images is left out here, while texts gets an entry for
            // each shown panel, even an empty one.
            if (!panelFills.empty()) {
                fills[name] = panelFills;
            }
        }
    }
    nlohmann::ordered_json sliders = nlohmann::ordered_json::object();
    std::vector<engine::Slider*> found;
    engine::FindObjectsOfType<engine::Slider>(found);
    for (const engine::Slider* s : found) {
        if (s->isActiveAndEnabled()) {
            sliders[s->gameObject()->name()] = s->value();
        }
    }
    nlohmann::ordered_json ui;
    ui["texts"] = texts;
    ui["sliders"] = sliders;
    ui["fills"] = fills;
    ui["opened"] = opened;
    return ui;
}

}  // namespace

GameSession::GameSession(const Options& options) {
    // The game's warnings and errors are kept for dumps; info lines are only
    // shown on stderr, so a long session does not grow with them.
    log_ = std::make_unique<engine::LogCapture>(options.echoLog, false);
    runtime_ = std::make_unique<engine::Runtime>();
    engine::DeveloperTools::SetEnabled(options.developerTools);
    seed_ = options.seed;
    runtime_->random().Seed(options.seed);
    auto clock = std::make_unique<ScriptClock>();
    clock_ = clock.get();
    runtime_->SetClock(std::move(clock));
    engine::Screen::SetSize(options.screenWidth, options.screenHeight);

    auto& devices = runtime_->GetService<engine::Devices>();
    if (options.browser) {
#ifdef __EMSCRIPTEN__
        devices.Install<engine::BrowserSettingsStore>(engine::MakeLocalStorage());
        recorded_ =
            &devices.Install<engine::WebAnalyticsClient>(options.analyticsEndpoint).events();
        devices.Install<engine::WebHaptics>();
        devices.Install<engine::WebBrowser>();
#else
        engine::LogError("GameSession: browser storage exists only in the web build");
#endif
    }
#ifndef __EMSCRIPTEN__
    // recorded_ doubles as the mark that analytics are installed: the browser branch of the web
    // build sets it, and the fallbacks run only while it is null. The last one sets it if nothing
    // else has, which lets analytics() dereference it unchecked.
    if (recorded_ == nullptr && !options.dataFolder.empty()) {
        const auto& store = devices.Install<engine::SqliteSettingsStore>(options.dataFolder);
        if (store.heldElsewhere()) {
            runtime_->GetService<Notices>().Post(
                Notices::Kind::SaveHeldElsewhere,
                {kSaveHeldElsewhereTitle, kSaveHeldElsewhereMessage, kSaveHeldElsewhereHint});
        }
        auto& analytics = devices.Install<RecordingFileAnalytics>(options.dataFolder);
        recorded_ = &analytics.events;
    }
#endif
    if (recorded_ == nullptr) {
        auto& analytics = devices.Install<RecordingLogAnalytics>();
        recorded_ = &analytics.events;
    }

    // The page opens real tabs; elsewhere only a player at the window does.
    if (!options.systemBrowser && !options.browser) {
        browser_ = &devices.Install<engine::FakeBrowser>();
    }

    auto& resources = runtime_->GetService<engine::Resources>();
    if (!options.resourcesFolder.empty()) {
        resources.SetRoot(options.resourcesFolder);
    }
    content::RegisterGameContent(*runtime_);
    runtime_->GetService<Notices>();
    if (options.watchTables) {
        liveTables_ = std::make_unique<LiveTables>(*runtime_);
    }
    // The hook captures this; the session cannot be copied and its destructor destroys the
    // runtime, so the pointer stays good for as long as the runtime can call it.
    runtime_->SetFocusHook([this](bool hasFocus) { SetPaused(!hasFocus); });
    runtime_->LoadSceneNow(options.firstScene.empty() ? std::string(Scenes::Loading)
                                                      : options.firstScene);
}

void GameSession::SetPaused(bool paused) {
    // A repeated notice must change nothing: a second pause would store the already stopped scale
    // 0, and resuming would then leave the game frozen. With the check, a scale of 2 goes 2, 0, 2.
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    engine::AudioDevice& audio = runtime_->GetService<engine::Devices>().audio();
    audio.SetSuspended(paused);
    if (paused) {
        scaleBeforePause_ = runtime_->time().timeScale;
        runtime_->time().timeScale = 0.0f;
        // The finger on the screen is gone with the screen; a held run must rest.
        runtime_->GetService<engine::Input>().ReleaseAllFingers();
    } else {
        runtime_->time().timeScale = scaleBeforePause_;
    }
}

GameSession::~GameSession() {
    // Users go before what they use: the table watch was built on the runtime, and the log capture
    // stays until the runtime has finished shutting down, so its last messages are still caught.
    liveTables_.reset();
    runtime_.reset();
    log_.reset();
}

void GameSession::Frame(float dt) {
    // Moved before the tick, so code running in this frame reads a time that already includes its
    // dt. An unpinned clock follows the system and ignores dt. The dt is added in full even while
    // paused, when game time stands still.
    if (clock_->pinnedNanos) {
        clock_->frameSeconds += dt;
    }
    runtime_->Tick(dt);
}

void GameSession::PinClock(std::int64_t unixMs) {
    // Milliseconds become nanoseconds. Frame time and offset restart at zero, so earlier frames
    // and AdvanceClock jumps do not shift the pinned start.
    clock_->pinnedNanos = unixMs * 1000000;
    clock_->frameSeconds = 0.0;
    clock_->offsetMs = 0;
}

void GameSession::Reseed(std::uint32_t seed) {
    seed_ = seed;
    runtime_->random().Seed(seed);
}

namespace {

// Signed overflow is undefined in C++, so the builtin tests for it. Overflow needs both numbers to
// have the same sign, so the sign of b alone tells which limit to return: the maximum plus 5 stays
// the maximum.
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
    // The offset is held in milliseconds and overflows as nanoseconds beyond about 9.2e12 ms,
    // roughly 292 years, so it is clamped before it is added.
    if (__builtin_mul_overflow(offsetMs, std::int64_t{1000000}, &offsetNs)) {
        offsetNs = offsetMs > 0 ? std::numeric_limits<std::int64_t>::max()
                                : std::numeric_limits<std::int64_t>::min();
    }
    // Pinned at 1000 ms, after two frames of 0.25 s and AdvanceClock(2000), the sum is 1.0e9 +
    // 0.5e9 + 2.0e9 ns, and NowUnixMs reads 3500.
    const std::int64_t base = pinnedNanos
                                  ? SaturatingAdd(*pinnedNanos, std::llround(frameSeconds * 1e9))
                                  : system.NowUnixNanos();
    return SaturatingAdd(base, offsetNs);
}

const std::vector<engine::AnalyticsEvent>& GameSession::analytics() const {
    return *recorded_;
}

std::vector<std::string> GameSession::openedUrls() const {
    return browser_ != nullptr ? browser_->opened() : std::vector<std::string>{};
}

std::vector<engine::LogEntry> GameSession::TakeProblems() {
    std::vector<engine::LogEntry> out;
    const auto& entries = log_->Entries();
    for (; logRead_ < entries.size(); ++logRead_) {
        if (entries[logRead_].level != engine::LogLevel::Info) {
            out.push_back(entries[logRead_]);
        }
    }
    if (logRead_ == entries.size()) {
        // Dropping the read entries keeps a long session small. The position must return to zero
        // with them: left at 5 over an emptied list, it would pass over the next five messages.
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
    j["paused"] = paused_;
    GameManager* gm = GameManager::IsInitialized() ? GameManager::Instance() : nullptr;
    j["level"] = gm != nullptr ? gm->CurrentLevel() : 0;
    j["money"] = gm != nullptr ? gm->Money() : 0;

    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    for (const engine::SettingEntry& e :
         runtime_->GetService<engine::Devices>().settings().Entries()) {
        // The visit hands over the value in the type it is stored in, so a number is written as a
        // number and not as text.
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
        // An animal that is gone is skipped, so team can hold fewer positions than animalBases has
        // entries.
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
    j["ui"] = UiDump(openedUrls());

    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const engine::AnalyticsEvent& e : analytics()) {
        events.push_back(engine::AnalyticsEventToJson(e));
    }
    j["analytics"] = events;

    nlohmann::ordered_json log = nlohmann::ordered_json::array();
    // Taking the problems empties the log: a second Dump lists only what came after this one, and
    // whatever another TakeProblems call took before is absent.
    for (const engine::LogEntry& e : TakeProblems()) {
        log.push_back({{"level", engine::LogLevelName(e.level)}, {"text", e.text}});
    }
    j["log"] = log;
    // Indent -1 keeps the whole dump on one line. Text that is not valid UTF-8 gets replacement
    // characters, where the library's default would throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
