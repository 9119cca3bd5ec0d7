/*
 * Wires a set of debug buttons and a level slider to the game and keeps their labels in step.
 * Entry reads the current level and the saved UI switch, then adds the listeners; the level
 * buttons and the slider only change the level held here, and UpdateView shows it. Nothing reaches
 * the game until the go button saves that level and sends a retry event. Wiping the save takes two
 * taps, with the armed state shared between the tap handler, a named timeout routine and the
 * pause.
 */
#include "ui/UIGMPanel.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <functional>

#include "data/GameConfig.h"
#include "data/Prefs.h"
#include "data/Saturate.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/LogicNodeMgr.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameScene.h"
#include "gameplay/PlayerCtrl.h"
#include "ui/HideOrShowUI.h"
#include "ui/UIManager.h"

namespace {

void SendEvent(std::uint32_t key, ParamList args) {
    if (LogicNodeMgr* root = LogicNodeMgr::Instance()) {
        root->SendEvent(key, std::move(args));
    }
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) {
        t->SetText(value);
    }
}

void WithPlayer(const std::function<void(PlayerCtrl&)>& action) {
    if (PlayerCtrl* player = PlayerCtrl::Instance()) {
        action(*player);
    }
}

// Moves a widget next to the panel, so it stays on screen when the panel closes.
void MoveBesidePanel(engine::GameObject* widget, engine::GameObject* panel) {
    engine::Transform* parent = panel->transform()->parent();
    if (parent != nullptr && widget->transform()->parent() != parent) {
        widget->transform()->SetParent(parent, false);
    }
}

}  // namespace

std::string UIGMPanel::GetName() const {
    return UIName::GMPanel;
}

void UIGMPanel::OnEnter(const ParamList& args) {
    GameManager* gm = GameManager::IsInitialized() ? GameManager::Instance() : nullptr;
    // Without a game manager both the level and the maximum come out as 1. The maximum must stay
    // at least 1, because UpdateView divides by it.
    m_iCurrentLevel = gm != nullptr ? gm->CurrentLevel() : 1;
    // Levels past the tables cycle through them, so twice the count is worth reaching.
    m_iMaxLevel = std::max(1, 2 * (gm != nullptr ? gm->MaxLevel() : 0));
    m_bUIShow = Prefs::GetInt(GameConfig::UIStatus, 1) == 1;

    // Handlers hold the panel weakly: a click may come while it is being torn down.
    engine::Ref<UIGMPanel> self(this);
    // Buttons that are not assigned are skipped, and an action runs only while the panel is alive,
    // so the actions below can use the reference they get without checking it.
    const auto on = [self](const engine::Ref<engine::Button>& button,
                           std::function<void(UIGMPanel&)> action) {
        if (engine::Button* b = button.Get()) {
            b->onClick.AddListener([self, action = std::move(action)] {
                if (UIGMPanel* p = self.Get()) {
                    action(*p);
                }
            });
        }
    };
    on(hideGMBtn, [](UIGMPanel&) { UIManager::Instance()->HideUI(UIName::GMPanel); });
    on(addLvBtn, [](UIGMPanel& p) { p.AddLevelBtnOnClick(); });
    on(reduceLvBtn, [](UIGMPanel& p) { p.RedLevelBtnOnClick(); });
    on(stipBtn, [](UIGMPanel& p) { p.StipLvBtnOnClick(); });
    on(addMoneyBtn, [](UIGMPanel&) {
        if (GameManager::IsInitialized()) {
            GameManager::Instance()->AddRescoure(kAddMoney, ResourceType::Money);
        }
    });
    on(resetGameBtn, [](UIGMPanel& p) { p.ResetGame(); });
    on(hideUIBtn, [](UIGMPanel& p) { p.ShowOrHideUIBtnOnClick(); });
    on(fpsBtn, [](UIGMPanel& p) { p.FPSBtnOnClick(); });
    on(showLogBtn, [](UIGMPanel& p) { p.ShowLogBtnOnClick(); });
    on(dataLogBtn, [](UIGMPanel& p) { p.DataLogBtnOnClick(); });
    on(switchBtn, [](UIGMPanel&) { WithPlayer([](PlayerCtrl& pc) { pc.GMSwitchAnimal(); }); });
    on(switchBgBtn, [](UIGMPanel&) {
        if (GameScene::IsInitialized()) {
            GameScene::Instance()->GMSwitchBg();
        }
    });
    on(switchCarBtn, [](UIGMPanel&) { WithPlayer([](PlayerCtrl& pc) { pc.GMSwitchCar(); }); });
    on(speedBuffBtn, [](UIGMPanel&) {
        WithPlayer([](PlayerCtrl& pc) { pc.SpeedUpBuff(); });
        UIManager::Instance()->HideUI(UIName::GMPanel);
    });
    on(upgradeModelBtn, [](UIGMPanel&) {
        WithPlayer([](PlayerCtrl& pc) { pc.GMSwitchUpgradeModel(); });
        SendEvent(GameEventKey::GameRetry, nullptr);
    });
    const std::pair<const engine::Ref<engine::Button>*, std::int32_t> steps[] = {
        {&dinosaurButton, 6}, {&digimonButton1, 9}, {&digimonButton2, 12}};
    for (const auto& [button, kind] : steps) {
        // The handler keeps its own copy of the number, since the array is gone by the time a
        // click arrives.
        const std::int32_t id = kind;
        on(*button, [id](UIGMPanel&) {
            WithPlayer([id](PlayerCtrl& pc) { pc.GMStepAnimal(id); });
            SendEvent(GameEventKey::GameRetry, nullptr);
        });
    }
    if (engine::Slider* slider = lvSlider.Get()) {
        slider->onValueChanged.AddListener([self](float value) {
            if (UIGMPanel* p = self.Get()) {
                p->SliderSliceUpdate(value);
            }
        });
    }

    ShowUIText();
    UpdateView();
    UIPanelBase::OnEnter(args);
}

// Stopping the timeout matters as much as clearing the flag: one left running could cut short the
// confirmation time of a later first tap.
void UIGMPanel::DisarmReset() {
    m_bResetArmed = false;
    StopRoutine("ResetTimeout");
    SetText(resetGameBtnText, kResetText);
}

engine::Routine UIGMPanel::ResetTimeout() {
    // Real time, so a slowed or stopped game clock does not stretch the window. The routine then
    // clears the state itself, as DisarmReset would stop the very routine that is running.
    co_await engine::Wait::Realtime(kResetConfirmSeconds);
    m_bResetArmed = false;
    SetText(resetGameBtnText, kResetText);
}

void UIGMPanel::OnPause() {
    // A panel hidden while armed would otherwise come back one tap away from wiping the save.
    DisarmReset();
    gameObject()->SetActive(false);
    PanelEnable(false);
}

void UIGMPanel::OnResume() {
    gameObject()->SetActive(true);
    UIPanelBase::OnResume();
}

void UIGMPanel::OnUpdate(const ParamList& /*args*/) {
    if (GameManager::IsInitialized()) {
        // A level picked here but not yet jumped to is dropped in favour of the one being played.
        m_iCurrentLevel = GameManager::Instance()->CurrentLevel();
    }
    UpdateView();
}

void UIGMPanel::OnDestroy() {
    for (const engine::Ref<engine::Button>* ref :
         {&hideGMBtn, &addLvBtn, &reduceLvBtn, &stipBtn, &addMoneyBtn}) {
        if (engine::Button* b = ref->Get()) {
            b->onClick.RemoveAllListeners();
        }
    }
    if (engine::Slider* slider = lvSlider.Get()) {
        slider->onValueChanged.RemoveAllListeners();
    }
}

// The slider shows the level as a share of the maximum: level 10 of 40 puts it at 0.25.
void UIGMPanel::UpdateView() {
    SetText(stipBtnText, kGoLevelText + std::to_string(m_iCurrentLevel));
    if (engine::Slider* slider = lvSlider.Get()) {
        // Quietly: the slider's own listener would round the level it was just given.
        slider->SetValueWithoutNotify(static_cast<float>(m_iCurrentLevel) /
                                      static_cast<float>(m_iMaxLevel));
    }
}

void UIGMPanel::AddLevelBtnOnClick() {
    // The level stops at the ends instead of wrapping: at the maximum another tap changes nothing,
    // and the reduce button likewise stops at 1.
    m_iCurrentLevel = std::min(SatAdd(m_iCurrentLevel, 1), m_iMaxLevel);
    UpdateView();
}

void UIGMPanel::RedLevelBtnOnClick() {
    m_iCurrentLevel = std::max(SatAdd(m_iCurrentLevel, -1), 1);
    UpdateView();
}

void UIGMPanel::SliderSliceUpdate(float value) {
    // rint rounds halves to even in the default rounding mode.
    const float level = std::rint(static_cast<float>(m_iMaxLevel) * std::clamp(value, 0.0f, 1.0f));
    // With a maximum of 10, a slider at 0.25 gives 2.5, which rounds to level 2, and UpdateView
    // then snaps the handle to 0.2. At the far left the result is 0, raised here to level 1.
    m_iCurrentLevel = std::max(1, static_cast<std::int32_t>(level));
    UpdateView();
}

void UIGMPanel::StipLvBtnOnClick() {
    // Saved before the event goes out, so a handler that reads the stored level finds the new one.
    Prefs::SetInt(GameConfig::GameLevel, m_iCurrentLevel);
    SendEvent(GameEventKey::GameRetry, MakeParams(std::any(), std::any()));
}

void UIGMPanel::ResetGame() {
    // Every saved value goes: a stray tap must not do that.
    if (!m_bResetArmed) {
        m_bResetArmed = true;
        SetText(resetGameBtnText, kResetConfirmText);
        StopRoutine("ResetTimeout");
        StartRoutine("ResetTimeout", ResetTimeout());
        return;
    }
    // Only a second tap inside the window gets here. Disarming first means the next wipe needs two
    // fresh taps.
    DisarmReset();
    Prefs::DeleteAll();
    SendEvent(GameEventKey::GameRetry, MakeParams(std::any(), std::any()));
}

void UIGMPanel::ShowOrHideUIBtnOnClick() {
    m_bUIShow = !m_bUIShow;
    if (auto* hide = UIManager::Instance()->GetUIBase<HideOrShowUI>(UIName::HideOrShowUI)) {
        // The switch is applied only if that panel exists, but the label and the saved value
        // change either way, and the next OnEnter reads the saved value back.
        hide->EnableUIList(m_bUIShow);
    }
    ShowUIText();
    Prefs::SetInt(GameConfig::UIStatus, m_bUIShow ? 1 : 0);
}

void UIGMPanel::FPSBtnOnClick() {
    engine::FrameRateCounter* counter = fpsCounter.Get();
    if (counter == nullptr) {
        return;
    }
    // Tests the whole hierarchy, so a counter that is switched on under an inactive parent counts
    // as hidden and is moved out and shown.
    if (counter->gameObject()->activeInHierarchy()) {
        counter->Hide();
        return;
    }
    MoveBesidePanel(counter->gameObject(), gameObject());
    counter->Show();
}

void UIGMPanel::ShowLogBtnOnClick() {
    if (engine::LogConsole* console = logConsole.Get()) {
        MoveBesidePanel(console->gameObject(), gameObject());
        console->Show();
    }
}

void UIGMPanel::DataLogBtnOnClick() {
    UIBase* log = UIManager::Instance()->GetUIBase(UIName::LogPanel);
    if (log == nullptr) {
        return;
    }
    engine::GameObject* go = log->gameObject();
    // Switches the object directly rather than through the manager's ShowUI and HideUI.
    go->SetActive(!go->activeInHierarchy());
}

void UIGMPanel::ShowUIText() {
    SetText(hideUIBtnText, m_bUIShow ? kHideUIText : kShowUIText);
}
