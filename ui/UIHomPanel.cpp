/*
 * Runs the home screen from entry to the start of a run. Entry fills in level and money, hides the
 * run controls, wires the buttons and sets a half-second timer that sends the start event.
 * ShowUpgrade later reveals the upgrade cards and the play button; OnPlay puts them away, brings
 * up the progress bar and the hand guide, and sends the play event. Upgrade taps go to the player
 * object, and a refusal comes back through NotEnough, which leaves a flag for the click handler to
 * read. UpdateBySelf redraws the cards from the player's current state.
 */
#include "ui/UIHomPanel.h"

#include <algorithm>
#include <cmath>

#include "data/DataMgr.h"
#include "engine/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/ComUtil.h"
#include "framework/InputManager.h"
#include "framework/LogicNodeMgr.h"
#include "framework/MathUtilLite.h"
#include "framework/Timer.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerCtrl.h"
#include "gameplay/TextFormat.h"
#include "ui/UIManager.h"

namespace {

template <class T>
void SetActive(const engine::Ref<T>& ref, bool active) {
    if (T* t = ref.Get()) {
        t->gameObject()->SetActive(active);
    }
}

// Handles to a plain GameObject pick this overload and are switched directly; component handles go
// through the template above to the object that owns them.
void SetActive(const engine::Ref<engine::GameObject>& ref, bool active) {
    if (engine::GameObject* go = ref.Get()) {
        go->SetActive(active);
    }
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) {
        t->SetText(value);
    }
}

void SendEvent(std::uint32_t key) {
    if (LogicNodeMgr* root = LogicNodeMgr::Instance()) {
        root->SendEvent(key, nullptr);
    }
}

}  // namespace

void UIHomPanel::ReadArgs(const ParamList& args, std::string& level, std::int32_t& money) const {
    // The outputs change only for values that are present and of exactly the expected type, so
    // callers set their defaults beforehand. A list with a single entry is ignored altogether,
    // even if that entry is a level.
    if (!args || args->size() < 2) {
        return;
    }
    if (const auto* s = std::any_cast<std::string>(&(*args)[0])) {
        level = *s;
    }
    if (const auto* m = std::any_cast<std::int32_t>(&(*args)[1])) {
        money = *m;
    }
}

void UIHomPanel::OnEnter(const ParamList& args) {
    std::string level;
    std::int32_t money = 0;
    ReadArgs(args, level, money);
    moneyCount = money;
    SetText(levelText, level);
    SetText(moneyText, MathUtilLite::FormatNum(money));
    if (engine::Text* t = moneyText.Get()) {
        // The animator is looked up once, on the money text's own object; OnUpdate and NotEnough
        // both trigger it later and do nothing if there is none.
        moneyAnimator = t->gameObject()->GetComponent<engine::Animator>();
    }

    // The row and the play button stay hidden until ShowUpgrade turns them on.
    if (engine::Transform* row = upgradeBtns.Get()) {
        row->gameObject()->SetActive(false);
    }
    SetActive(progressObj, false);
    SetActive(gamePlayBtn, false);
    SetActive(handGuide, false);
    SetActive(gameStartBtn, false);

    // Clicks hold the panel weakly: a click can outlive nothing, but a timer can.
    engine::Ref<UIHomPanel> self(this);
    if (engine::Button* b = gameStartBtn.Get()) {
        b->onClick.AddListener([self] {
            if (UIHomPanel* p = self.Get()) {
                SetActive(p->gameStartBtn, false);
                SendEvent(GameEventKey::GameStart);
            }
        });
    }
    m_startTimer = Timer::DelayTimer(
        0.5f, [] { SendEvent(GameEventKey::GameStart); }, TimerMode::Once, true);
    if (engine::Button* b = gamePlayBtn.Get()) {
        b->onClick.AddListener([self] {
            if (UIHomPanel* p = self.Get()) {
                p->OnPlay();
            }
        });
    }
    if (engine::Button* b = settingBtn.Get()) {
        b->onClick.AddListener([] { UIManager::Instance()->ShowUI(UIName::SettingPanel); });
    }
    const std::pair<engine::Ref<UIUpgradeBtn>*, UpgradeType> upgrades[] = {
        {&upgradeCountBtn, UpgradeType::Count},
        {&upgradeEarnBtn, UpgradeType::Earn},
        {&upgradeStaminaBtn, UpgradeType::Stamina}};
    for (const auto& [ref, type] : upgrades) {
        if (UIUpgradeBtn* u = ref->Get()) {
            if (engine::Button* b = u->btn.Get()) {
                const UpgradeType t = type;
                b->onClick.AddListener([self, t] {
                    if (UIHomPanel* p = self.Get()) {
                        p->UpgradeBtnOnClick(t);
                    }
                });
            }
        }
    }
    if (engine::Button* b = GMBtn.Get()) {
        b->onClick.AddListener(
            [] { UIManager::Instance()->ShowUI(UIName::GMPanel, MakeParams()); });
    }
    // Kept in a member because StayClick has to pass the same callback to RemoveListener.
    m_stayClick = InputManager::EventCallBack([self](engine::Vec3 p) {
        if (UIHomPanel* panel = self.Get()) {
            panel->StayClick(p);
        }
    });
    InputManager::Instance()->AddListener(InputEventType::TouchDownStay, m_stayClick);
    UpdateBySelf();
    UIPanelBase::OnEnter(args);
}

void UIHomPanel::OnPlay() {
    SetActive(gamePlayBtn, false);
    // The cards shrink away over several frames while the rest of this method carries on, so the
    // play event does not wait for them.
    StartRoutine(HideUpgradeBtn());
    SetActive(progressObj, true);
    SetActive(handGuide, true);
    if (engine::GameObject* hand = handGuide.Get()) {
        engine::CanvasGroup* fader = ComUtil::GetOrAddComponent<engine::CanvasGroup>(hand);
        fader->SetAlpha(0.0f);
        engine::Ref<engine::CanvasGroup> faderRef(fader);
        m_handTimer = Timer::ProgressTimer(
            1.0f,
            [faderRef](float p) {
                if (engine::CanvasGroup* f = faderRef.Get()) {
                    // Alpha stays at or below zero for the first half second and then rises:
                    // progress 0.5 gives 0, 0.75 gives 0.5 and 1 gives 1. The hand is held weakly
                    // because it may be gone before the timer ends.
                    f->SetAlpha((p - 0.5f) * 2.0f);
                }
            },
            TimerMode::Once, true);
    }
    SendEvent(GameEventKey::GamePlay);
}

void UIHomPanel::StayClick(engine::Vec3) {
    SetActive(handGuide, false);
    // The input manager keeps held-still callbacks whatever we ask; this stays a
    // cheap no-op afterwards.
    InputManager::Instance()->RemoveListener(InputEventType::TouchDownStay, m_stayClick);
}

engine::Routine UIHomPanel::HideUpgradeBtn() {
    for (int i = 0;; ++i) {
        // The row is fetched again after each wait, since it can be destroyed in between. The
        // cards start shrinking 0.1 seconds apart and take 0.2 seconds each, so neighbouring ones
        // overlap.
        engine::Transform* row = upgradeBtns.Get();
        if (row == nullptr) {
            co_return;
        }
        if (i >= row->childCount()) {
            row->gameObject()->SetActive(false);
            co_return;
        }
        engine::Tween::ScaleTo(row->GetChild(i), engine::Vec3(0.0f), 0.2f, engine::Ease::Linear);
        co_await engine::Wait::Seconds(0.1);
    }
}

void UIHomPanel::UpdateBySelf() {
    PlayerCtrl* player = PlayerCtrl::Instance();
    GameManager* gm = GameManager::IsInitialized() ? GameManager::Instance() : nullptr;
    // The cards keep what they show until both the player and the game manager exist.
    if (player == nullptr || gm == nullptr) {
        return;
    }
    struct Row {
        engine::Ref<UIUpgradeBtn>& button;
        UpgradeType type;
    };
    Row rows[] = {{upgradeCountBtn, UpgradeType::Count},
                  {upgradeEarnBtn, UpgradeType::Earn},
                  {upgradeStaminaBtn, UpgradeType::Stamina}};
    for (Row& row : rows) {
        UIUpgradeBtn* button = row.button.Get();
        if (button == nullptr) {
            continue;
        }
        // Null means that nothing is left to buy in this row; the second figure then stays empty
        // and the card reads MAX.
        const UpgradeConfig* next = player->GetUpgradeMessage(row.type);
        // What the upgrade stands at now, and what the next step makes of it.
        std::string now;
        std::string then;
        switch (row.type) {
            case UpgradeType::Count: {
                now = std::to_string(player->CurAnimals());
                bool nextAnimal = false;
                player->TryGetAnimalHeadUIName(nextAnimal);
                if (next != nullptr) {
                    // When the next step brings a new kind of animal, a sum would mislead, so the
                    // card says NEW. Otherwise 3 animals and a step of 1 read "3" and "4". The sum
                    // is widened first so that it cannot overflow 32 bits.
                    then = nextAnimal
                               ? std::string("NEW")
                               : std::to_string(static_cast<long long>(player->CurAnimals()) +
                                                next->upgradeValue);
                }
                break;
            }
            case UpgradeType::Earn:
                now = Prefixed("$", player->CurEarnings());
                if (next != nullptr) {
                    then = Prefixed(
                        "$", static_cast<long long>(player->CurEarnings()) + next->upgradeValue);
                }
                break;
            default: {
                // Rounded before the step is added, so the two figures differ by exactly the step:
                // 10.6 with a step of 2 shows 11 and 13.
                const long long stamina = std::llround(player->InitialStamina());
                now = std::to_string(stamina);
                if (next != nullptr) {
                    then = std::to_string(stamina + next->upgradeValue);
                }
                break;
            }
        }
        // Done before the check for a next step, so a finished upgrade still shows its level.
        button->ShowLevel(player->UpgradeLevel(row.type), now, then);
        if (next == nullptr) {
            button->UpdateValue(false, "MAX", "");
            continue;
        }
        const bool enough = gm->IsEnoughResouce(next->upgradeCost, ResourceType::Money);
        const std::string cost = Prefixed("$", next->upgradeCost);
        std::string gain = Prefixed("+", next->upgradeValue);
        if (row.type == UpgradeType::Count) {
            bool nextAnimal = false;
            const std::string icon = player->TryGetAnimalHeadUIName(nextAnimal);
            if (nextAnimal) {
                gain.assign(1, '=');  // a switch to the next kind
            }
            if (engine::Image* img = upgradeAnimalIcon.Get()) {
                img->SetSprite(DataMgr::GetSprite(SpriteAtlasName::NormalAtlas, icon));
                img->SetNativeSize();
                // No sprite would draw a blank white square.
                img->SetColor({1.0f, 1.0f, 1.0f, img->sprite() != nullptr ? 1.0f : 0.0f});
            }
        } else if (row.type == UpgradeType::Earn) {
            gain += "$";
        }
        button->UpdateValue(enough, cost, gain);
    }
}

void UIHomPanel::OnUpdate(const ParamList& args) {
    std::string level;
    // Starts from the last known amount, so a list without money leaves the figure alone and plays
    // no animation.
    std::int32_t money = moneyCount;
    ReadArgs(args, level, money);
    SetText(levelText, level);
    SetText(moneyText, MathUtilLite::FormatNum(money));
    engine::GameObject* container = moneyUIObj.Get();
    // The comparison needs the old amount, so moneyCount is overwritten only afterwards. The
    // trigger is also skipped while the money display is switched off.
    if (money != moneyCount && container != nullptr && container->activeSelf()) {
        if (engine::Animator* anim = moneyAnimator.Get()) {
            anim->SetTrigger("Use");
        }
    }
    moneyCount = money;
    UpdateBySelf();
}

void UIHomPanel::OnExit() {
    gameObject()->SetActive(false);
    UIPanelBase::OnExit();
}

void UIHomPanel::OnDestroy() {
    for (auto* b : {gameStartBtn.Get(), settingBtn.Get(), GMBtn.Get()}) {
        if (b != nullptr) {
            b->onClick.RemoveAllListeners();
        }
    }
}

void UIHomPanel::NotEnough(ResourceType type) {
    // Set ahead of the early return, so a refusal too soon after the last one for another shake is
    // still reported to UpgradeBtnOnClick.
    m_refused = true;
    const std::string tag = type == ResourceType::Money ? "Money" : "None";
    if (std::find(notEnonghPlayDelayTags.begin(), notEnonghPlayDelayTags.end(), tag) !=
        notEnonghPlayDelayTags.end()) {
        return;
    }
    if (type == ResourceType::Money) {
        if (engine::Animator* anim = moneyAnimator.Get()) {
            anim->SetTrigger("NotEnough");
        }
    }
    // While the tag is listed, further refusals of this type do not trigger the animation again;
    // NotEnoughDelay takes it off after 0.2 seconds.
    notEnonghPlayDelayTags.push_back(tag);
    StartRoutine(NotEnoughDelay(0.2f, tag));
}

// The tag is taken by value because the routine outlives the call that started it. It is searched
// for after the wait, as a position found earlier could be stale by then.
engine::Routine UIHomPanel::NotEnoughDelay(float delay, std::string tag) {
    co_await engine::Wait::Seconds(delay);
    auto it = std::find(notEnonghPlayDelayTags.begin(), notEnonghPlayDelayTags.end(), tag);
    if (it != notEnonghPlayDelayTags.end()) {
        notEnonghPlayDelayTags.erase(it);
    }
}

UIUpgradeBtn* UIHomPanel::ButtonOf(UpgradeType type) const {
    switch (type) {
        case UpgradeType::Count:
            return upgradeCountBtn.Get();
        case UpgradeType::Earn:
            return upgradeEarnBtn.Get();
        case UpgradeType::Stamina:
            return upgradeStaminaBtn.Get();
        default:
            return nullptr;
    }
}

void UIHomPanel::UpgradeBtnOnClick(UpgradeType type) {
    PlayerCtrl* player = PlayerCtrl::Instance();
    if (player == nullptr) {
        return;
    }
    // Both values are read before buying, because the purchase changes them. After the last step
    // is bought there is no next one, yet this tap must still count as a purchase.
    const bool onOffer = player->GetUpgradeMessage(type) != nullptr;
    const std::int32_t before = player->UpgradeLevel(type);
    // Cleared just before the purchase and read right after it, so a refusal raised at another
    // time does not count against this tap.
    m_refused = false;
    switch (type) {
        case UpgradeType::Count:
            player->UpgradeCount();
            break;
        case UpgradeType::Earn:
            player->UpgradeEarn();
            break;
        case UpgradeType::Stamina:
            player->UpgradeStamina();
            break;
        default:
            break;
    }
    // The card says how the tap went: a shake for money short or nothing left to
    // buy, a pop and coins for a purchase. (A tap swallowed by the count
    // upgrade's short lock after a purchase says nothing.)
    UIUpgradeBtn* card = ButtonOf(type);
    if (card == nullptr) {
        return;
    }
    if (m_refused || !onOffer) {
        card->Refuse();
    } else if (player->UpgradeLevel(type) > before) {
        // Reached only if the level really rose, say from 3 to 4. The coins are an extra: without
        // the flight effect or either end point, the card still pops.
        card->Bought();
        CoinFlight* coins = coinFlight.Get();
        engine::RectTransform* from = moneyCoin.Get();
        auto* to = engine::RectTransform::Of(card->gameObject());
        if (coins != nullptr && from != nullptr && to != nullptr) {
            coins->Fly(*from, *to);
        }
    }
    m_refused = false;
}

void UIHomPanel::ShowUpgrade() {
    if (engine::Transform* row = upgradeBtns.Get()) {
        row->gameObject()->SetActive(true);
    }
    SetActive(gamePlayBtn, true);
}

void UIHomPanel::SetCarIcons(const engine::SpritePtr& cur, const engine::SpritePtr& next) {
    if (engine::Image* img = curCarIcon.Get()) {
        img->SetSprite(cur);
        // Sizing follows the sprite change because the native size is that of the sprite currently
        // set.
        img->SetNativeSize();
    }
    if (engine::Image* img = nextCarIcon.Get()) {
        img->SetSprite(next);
        img->SetNativeSize();
    }
}

void UIHomPanel::UpdateProgress(float value) {
    if (engine::Image* img = progress.Get()) {
        img->SetFillAmount(value);
    }
}

// The resource type is ignored: each one gets the money text's position with the depth dropped, or
// zero if that text is not assigned.
engine::Vec2 UIHomPanel::GetResourcePosition(ResourceType) const {
    if (engine::Text* t = moneyText.Get()) {
        const engine::Vec3 p = t->transform()->position();
        return {p.x, p.y};
    }
    return engine::Vec2(0.0f);
}
