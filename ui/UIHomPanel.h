/*
 * Declares a named panel whose widgets are held as engine::Ref handles and whose lifecycle hooks
 * are driven by UIManager. A show from status None arrives through OnEnter, and a refresh can
 * arrive through OnUpdate, both carrying the same kind of ParamList. Pause, resume and show type
 * are not overridden here, so they come from UIPanelBase. Delayed work runs as coroutines and as
 * timers the panel holds through shared pointers.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/GameConfig.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/InputManager.h"
#include "ui/CoinFlight.h"
#include "ui/UIPanelBase.h"
#include "ui/UIUpgradeBtn.h"

// A forward declaration is enough for the shared_ptr members below; code that creates a Timer or
// calls into it needs the full type.
class Timer;

// The panel that stays up for the whole play scene: level, money, the three
// upgrades, the play button and, during a run, the progress bar.
class UIHomPanel : public UIPanelBase {
public:
    // UIManager uses this string as the panel's registry key, so a lookup must pass the same
    // constant.
    std::string GetName() const override { return UIName::HomePanel; }
    void OnEnter(const ParamList& args) override;
    void OnUpdate(const ParamList& args) override;
    void OnExit() override;
    void OnDestroy() override;

    void NotEnough(ResourceType type);
    // Gives outside callers the private refresh, which takes no ParamList and so works without new
    // arguments.
    void UpdateUpgradeBtnStatus() { UpdateBySelf(); }
    void ShowUpgrade();
    void SetCarIcons(const engine::SpritePtr& cur, const engine::SpritePtr& next);
    void UpdateProgress(float value);
    engine::Vec2 GetResourcePosition(ResourceType type) const;

    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> moneyText;
    engine::Ref<engine::GameObject> moneyUIObj;
    engine::Ref<engine::Button> gameStartBtn;
    engine::Ref<engine::Button> gamePlayBtn;
    engine::Ref<engine::Button> settingBtn;
    engine::Ref<engine::Button> GMBtn;
    engine::Ref<engine::Image> upgradeAnimalIcon;
    engine::Ref<engine::Transform> upgradeBtns;
    engine::Ref<engine::GameObject> progressObj;
    engine::Ref<engine::Image> progress;
    engine::Ref<engine::Image> curCarIcon;
    engine::Ref<engine::Image> nextCarIcon;
    engine::Ref<engine::GameObject> handGuide;
    engine::Ref<UIUpgradeBtn> upgradeCountBtn;
    engine::Ref<UIUpgradeBtn> upgradeEarnBtn;
    engine::Ref<UIUpgradeBtn> upgradeStaminaBtn;
    engine::Ref<engine::Animator> moneyAnimator;
    std::int32_t moneyCount = 0;
    std::vector<std::string> notEnonghPlayDelayTags;
    // Optional: coins that fly from the money's coin to a card bought.
    engine::Ref<CoinFlight> coinFlight;
    engine::Ref<engine::RectTransform> moneyCoin;

private:
    void UpdateBySelf();
    void UpgradeBtnOnClick(UpgradeType type);
    void OnPlay();
    void StayClick(engine::Vec3 pos);
    void ReadArgs(const ParamList& args, std::string& level, std::int32_t& money) const;
    // The tag is taken by value because a coroutine copies its parameters into its frame; a
    // reference could dangle once the caller's string is gone and the routine resumes.
    engine::Routine NotEnoughDelay(float delay, std::string tag);
    engine::Routine HideUpgradeBtn();

    UIUpgradeBtn* ButtonOf(UpgradeType type) const;

    InputManager::EventCallBack m_stayClick;
    // Set when a payment is refused while a card's purchase is being tried.
    bool m_refused = false;
    std::shared_ptr<Timer> m_startTimer;
    std::shared_ptr<Timer> m_handTimer;
};
