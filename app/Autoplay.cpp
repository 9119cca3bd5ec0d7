#include "app/Autoplay.h"

#include <cstdio>
#include <functional>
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
void BuyWhatWeCan(Player& player) {
    struct Offer {
        UpgradeType type;
        const char* button;
    };
    const Offer offers[] = {{UpgradeType::Count, "upgradeCountBtn"},
                            {UpgradeType::Earn, "upgradeEarnBtn"},
                            {UpgradeType::Stamina, "upgradeStaminaBtn"}};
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
        if (cheapest == nullptr || !player.Click(cheapest->button)) {
            return;
        }
        // Let a team upgrade finish its effect before the next one.
        player.WaitFor([] { return false; }, cheapest->type == UpgradeType::Count ? 1.1f : 0.05f);
    }
}

}  // namespace

int RunAutoplay(GameSession& session, int levels, std::ostream& out) {
    Player player(session);
    const engine::Vec2 hold{engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.45f};
    // Created with the play scene, the manager has loaded the tables (or refused them).
    const auto refused = [] {
        return DataMgr::Loaded() == nullptr && engine::FindObjectOfType<GameManager>() != nullptr;
    };
    for (int i = 0; i < levels; ++i) {
        const bool home = player.WaitFor(
            [&] {
                return refused() ||
                       (GameManager::IsInitialized() && GameManager::Instance()->IsStarted() &&
                        ActiveButton("gamePlayBtn") != nullptr);
            },
            20.0f);
        if (refused()) {
            out << "autoplay: the game tables were refused: " << DataMgr::LoadError() << "\n";
            return 1;
        }
        if (!home) {
            out << "autoplay: the home panel never offered play\n";
            return 1;
        }
        const double started = player.played();
        const std::int32_t level = GameManager::Instance()->CurrentLevel();
        BuyWhatWeCan(player);
        player.Click("gamePlayBtn");
        // The run begins when the play event arrives, a couple of frames later;
        // a finger put down before that would walk the team without its steps.
        player.WaitFor([] { return PlayerCtrl::Instance()->IsCanMove(); }, 2.0f);
        player.Frame();

        const auto over = [] { return PlayerCtrl::Instance()->IsOver(); };
        // Every frame counts, held or resting: a team that neither tires nor
        // arrives must not keep the player here for ever.
        const double runStart = player.played();
        const auto inTime = [&] { return player.played() - runStart < kRunLimit; };
        while (!over() && inTime()) {
            engine::Input::Current().FingerDown(0, hold);
            player.Frame();
            while (!over() && inTime()) {
                PlayerCtrl* pc = PlayerCtrl::Instance();
                if (pc->curStamina <= pc->MaxStamina() / 3.0f) {
                    break;
                }
                player.Frame();
            }
            engine::Input::Current().FingerUp(0, hold);
            player.WaitFor(
                [&] {
                    PlayerCtrl* pc = PlayerCtrl::Instance();
                    return over() || pc->curStamina >= pc->MaxStamina() || !inTime();
                },
                120.0f);
            player.Frame();
        }
        if (!over()) {
            out << "autoplay: level " << level << " did not end in " << kRunLimit << " s of play\n";
            return 1;
        }
        const auto& events = session.analytics();
        const bool complete = !events.empty() &&
                              events.back().type == engine::AnalyticsEventType::Progression &&
                              events.back().status == engine::ProgressionStatus::Complete;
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
