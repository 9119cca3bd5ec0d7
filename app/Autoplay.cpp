#include "app/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>
#include <ostream>

#include "app/GameSession.h"
#include "data/DataMgr.h"
#include "data/GameConfig.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerCtrl.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Seconds of play one level may take, rests included.
constexpr double kRunLimit = 900.0;

engine::Button* ActiveButton(const char* name) {
    std::vector<engine::Button*> buttons;
    engine::FindObjectsOfType<engine::Button>(buttons);
    for (engine::Button* b : buttons) {
        if (b->gameObject()->name() == name && b->isActiveAndEnabled()) {
            return b;
        }
    }
    return nullptr;
}

class Player {
public:
    explicit Player(GameSession& session) : session_(session) {}

    // Frames until `done` holds or `seconds` of game time pass.
    bool WaitFor(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }

    bool Click(const char* name) {
        engine::Button* b = ActiveButton(name);
        auto* rect =
            b != nullptr ? b->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
        if (rect == nullptr) {
            return false;
        }
        const engine::Vec2 at = rect->GetScreenRect().center();
        engine::Input::Current().FingerDown(1, at);
        Frame();
        engine::Input::Current().FingerUp(1, at);
        Frame();
        return true;
    }

    void Frame() {
        session_.Frame(kFrame);
        played_ += kFrame;
    }
    double played() const { return played_; }

private:
    GameSession& session_;
    double played_ = 0.0;
};

// Buys the cheapest affordable upgrade, through its button, until none is left.
// Gives what the purchases cost.
std::int64_t BuyWhatWeCan(Player& player) {
    struct Offer {
        UpgradeType type;
        const char* button;
    };
    const Offer offers[] = {{UpgradeType::Count, "upgradeCountBtn"},
                            {UpgradeType::Earn, "upgradeEarnBtn"},
                            {UpgradeType::Stamina, "upgradeStaminaBtn"}};
    std::int64_t spent = 0;
    for (int guard = 0; guard < 200; ++guard) {
        PlayerCtrl* pc = PlayerCtrl::Instance();
        GameManager* gm = GameManager::Instance();
        const Offer* cheapest = nullptr;
        std::int32_t cost = 0;
        for (const Offer& o : offers) {
            const UpgradeConfig* row = pc->GetUpgradeMessage(o.type);
            if (row != nullptr && row->upgradeCost <= gm->Money() &&
                (cheapest == nullptr || row->upgradeCost < cost)) {
                cheapest = &o;
                cost = row->upgradeCost;
            }
        }
        const std::int32_t before = gm->Money();
        if (cheapest == nullptr || !player.Click(cheapest->button)) {
            return spent;
        }
        // Let a team upgrade finish its effect before the next one.
        player.WaitFor([] { return false; }, cheapest->type == UpgradeType::Count ? 1.1f : 0.05f);
        // A refused click (a count upgrade in its cool-down) costs nothing.
        spent += std::max(0, before - GameManager::Instance()->Money());
    }
    return spent;
}

// Created with the play scene, the manager has loaded the tables (or refused them).
bool TablesRefused() {
    return DataMgr::Loaded() == nullptr && engine::FindObjectOfType<GameManager>() != nullptr;
}

// Frames until the home panel offers play; false, with the reason printed, when
// it never does.
bool ReachHome(Player& player, std::ostream& out) {
    const bool home = player.WaitFor(
        [&] {
            return TablesRefused() ||
                   (GameManager::IsInitialized() && GameManager::Instance()->IsStarted() &&
                    ActiveButton("gamePlayBtn") != nullptr);
        },
        20.0f);
    if (TablesRefused()) {
        out << "autoplay: the game tables were refused: " << DataMgr::LoadError() << "\n";
        return false;
    }
    if (!home) {
        out << "autoplay: the home panel never offered play\n";
        return false;
    }
    return true;
}

void StartRun(Player& player) {
    player.Click("gamePlayBtn");
    // The run begins when the play event arrives, a couple of frames later;
    // a finger put down before that would walk the team without its steps.
    player.WaitFor([] { return PlayerCtrl::Instance()->IsCanMove(); }, 2.0f);
    player.Frame();
}

// What a run showed of the team.
struct RunNumbers {
    float speed = 0.0f;
    float drain = 0.0f;
    float staminaLeft = 0.0f;
    float maxStamina = 0.0f;
    double seconds = 0.0;
};

// Holds and rests until the run is over: `tired` says when to let go, and the
// team rests until stamina is full again. False when the run has not ended
// within the limit.
bool PlayRun(Player& player, const std::function<bool(const PlayerCtrl&)>& tired,
             RunNumbers& numbers) {
    const engine::Vec2 hold{engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.45f};
    const auto over = [] { return PlayerCtrl::Instance()->IsOver(); };
    // Every frame counts, held or resting: a team that neither tires nor
    // arrives must not keep the player here for ever.
    const double runStart = player.played();
    const auto inTime = [&] { return player.played() - runStart < kRunLimit; };
    bool ended = false;
    // The stamina as the run ends, before anything after it can change it.
    const auto frame = [&] {
        player.Frame();
        if (!ended && over()) {
            ended = true;
            const PlayerCtrl* pc = PlayerCtrl::Instance();
            numbers.staminaLeft = pc->curStamina;
            numbers.maxStamina = pc->MaxStamina();
            numbers.seconds = player.played() - runStart;
        }
    };
    bool first = true;
    while (!over() && inTime()) {
        engine::Input::Current().FingerDown(0, hold);
        frame();
        if (first) {
            // Before any pad: the team's own pace and drain on this car.
            const PlayerCtrl* pc = PlayerCtrl::Instance();
            numbers.speed = pc->CurSpeed();
            numbers.drain = pc->CurReduceSpeed();
            first = false;
        }
        while (!over() && inTime() && !tired(*PlayerCtrl::Instance())) {
            frame();
        }
        engine::Input::Current().FingerUp(0, hold);
        for (float t = 0.0f; t < 120.0f; t += kFrame) {
            const PlayerCtrl* pc = PlayerCtrl::Instance();
            if (over() || pc->curStamina >= pc->MaxStamina() || !inTime()) {
                break;
            }
            frame();
        }
        frame();
    }
    return ended;
}

bool LastRunComplete(GameSession& session) {
    const auto& events = session.analytics();
    return !events.empty() && events.back().type == engine::AnalyticsEventType::Progression &&
           events.back().status == engine::ProgressionStatus::Complete;
}

// Through the result panel to the next load of the play scene.
bool LeaveResult(Player& player, std::int32_t level, std::ostream& out) {
    if (!player.WaitFor([] { return ActiveButton("resultBtn") != nullptr; }, 10.0f)) {
        out << "autoplay: no result panel after level " << level << "\n";
        return false;
    }
    player.Click("resultBtn");
    player.Frame();
    return true;
}

bool WarningShown() {
    UIBase* tips = UIManager::Instance()->GetUIBase(UIName::DangerTips);
    return tips != nullptr && tips->gameObject()->activeInHierarchy();
}

// Runs a model plays on one level before it counts as stuck. A player who never
// buys plays every run with the same team, so a few tries show all it can do.
int RunsBeforeStuck(PlayerModel model) {
    return model == PlayerModel::NeverBuy ? 3 : 25;
}

std::string Fixed(double value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

}  // namespace

int RunAutoplay(GameSession& session, int levels, std::ostream& out) {
    Player player(session);
    for (int i = 0; i < levels; ++i) {
        if (!ReachHome(player, out)) {
            return 1;
        }
        const double started = player.played();
        const std::int32_t level = GameManager::Instance()->CurrentLevel();
        BuyWhatWeCan(player);
        StartRun(player);
        RunNumbers numbers;
        const bool ended = PlayRun(
            player, [](const PlayerCtrl& pc) { return pc.curStamina <= pc.MaxStamina() / 3.0f; },
            numbers);
        if (!ended) {
            out << "autoplay: level " << level << " did not end in " << kRunLimit << " s of play\n";
            return 1;
        }
        const bool complete = LastRunComplete(session);
        const float distance = PlayerCtrl::Instance()->GetMoveDistance();
        if (!player.WaitFor([] { return ActiveButton("resultBtn") != nullptr; }, 10.0f)) {
            out << "autoplay: no result panel after level " << level << "\n";
            return 1;
        }
        char line[160];
        std::snprintf(line, sizeof line, "level %d: %s, money %d, distance %.2f m, %.1f s", level,
                      complete ? "complete" : "fail", GameManager::Instance()->Money(), distance,
                      player.played() - started);
        out << line << "\n";
        out.flush();
        player.Click("resultBtn");
        player.Frame();
    }
    return 0;
}

std::optional<PlayerModel> PlayerModelByName(std::string_view name) {
    for (PlayerModel m :
         {PlayerModel::RestAtWarning, PlayerModel::BuyCheapest, PlayerModel::NeverBuy}) {
        if (name == PlayerModelName(m)) {
            return m;
        }
    }
    return std::nullopt;
}

const char* PlayerModelName(PlayerModel model) {
    switch (model) {
        case PlayerModel::RestAtWarning:
            return "rest-at-warning";
        case PlayerModel::BuyCheapest:
            return "buy-cheapest";
        case PlayerModel::NeverBuy:
            return "never-buy";
    }
    return "";
}

int RunAutoplayModel(GameSession& session, int levels, PlayerModel model, std::ostream& out) {
    Player player(session);
    const std::function<bool(const PlayerCtrl&)> tired =
        model == PlayerModel::RestAtWarning ? std::function<bool(const PlayerCtrl&)>(
                                                  [](const PlayerCtrl&) { return WarningShown(); })
                                            : [](const PlayerCtrl&) { return false; };
    for (int i = 0; i < levels; ++i) {
        if (!ReachHome(player, out)) {
            return 1;
        }
        const std::int32_t level = GameManager::Instance()->CurrentLevel();
        const std::int32_t moneyBefore = GameManager::Instance()->Money();
        const std::size_t eventsBefore = session.analytics().size();
        std::int64_t spent = 0;
        int runs = 0;
        double seconds = 0.0;
        bool complete = false;
        RunNumbers numbers;
        while (!complete && runs < RunsBeforeStuck(model)) {
            if (runs > 0 && !ReachHome(player, out)) {
                return 1;
            }
            if (model != PlayerModel::NeverBuy) {
                spent += BuyWhatWeCan(player);
            }
            StartRun(player);
            if (!PlayRun(player, tired, numbers)) {
                out << "autoplay: level " << level << " did not end in " << kRunLimit
                    << " s of play\n";
                return 1;
            }
            ++runs;
            seconds += numbers.seconds;
            complete = LastRunComplete(session);
            if (!LeaveResult(player, level, out)) {
                return 1;
            }
        }
        // The upgrades as the game reported them, in the order bought.
        nlohmann::ordered_json upgrades = nlohmann::ordered_json::array();
        const auto& events = session.analytics();
        for (std::size_t e = eventsBefore; e < events.size(); ++e) {
            if (events[e].type == engine::AnalyticsEventType::Design) {
                upgrades.push_back(events[e].id);
            }
        }
        const PlayerCtrl* pc = PlayerCtrl::Instance();
        const GameData* gd = DataMgr::Loaded();
        const AnimalConfig* kind = gd != nullptr ? gd->animalsDic.Find(pc->CurAnimalId()) : nullptr;
        const std::int32_t levelCount = GameManager::Instance()->MaxLevel();
        const std::int32_t levelId = levelCount > 0 ? (level - 1) % levelCount + 1 : level;
        const LevelConfig* row = gd != nullptr ? gd->levelsDic.Find(levelId) : nullptr;
        // The money the runs paid, whatever was spent between them.
        const std::int32_t moneyAfter = GameManager::Instance()->Money();
        const std::int64_t earned = static_cast<std::int64_t>(moneyAfter) - moneyBefore + spent;

        nlohmann::ordered_json line;
        line["model"] = PlayerModelName(model);
        line["level"] = level;
        line["levelId"] = levelId;
        line["runway"] = row != nullptr ? row->runwayLength : 0;
        line["complete"] = complete;
        line["stuck"] = !complete;
        line["runs"] = runs;
        line["seconds"] = nlohmann::ordered_json::parse(Fixed(seconds, 2));
        line["moneyBefore"] = moneyBefore;
        line["moneyAfter"] = moneyAfter;
        line["earned"] = earned;
        line["spent"] = spent;
        line["upgrades"] = std::move(upgrades);
        // The team of the last run.
        line["kind"] = pc->CurAnimalId();
        line["kindName"] = kind != nullptr ? kind->name : std::string();
        line["count"] = pc->CurAnimals();
        line["speed"] = nlohmann::ordered_json::parse(Fixed(numbers.speed, 3));
        line["drain"] = nlohmann::ordered_json::parse(Fixed(numbers.drain, 3));
        line["staminaLeft"] = nlohmann::ordered_json::parse(Fixed(numbers.staminaLeft, 2));
        line["maxStamina"] = nlohmann::ordered_json::parse(Fixed(numbers.maxStamina, 2));
        out << line.dump() << "\n";
        out.flush();
        if (!complete) {
            return 0;
        }
    }
    return 0;
}
