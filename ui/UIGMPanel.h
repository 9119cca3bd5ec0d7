#pragma once
#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/FrameRateCounter.h"
#include "engine/ui/LogConsole.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/UIPanelBase.h"

// The debug panel: jumps to any level, adds money, wipes the save, hides the
// game's UI, switches animal, scenery, car and upgrade model, and shows the
// frame-rate counter, the log console and the number read-out.
class UIGMPanel : public UIPanelBase {
public:
    static constexpr std::int32_t kAddMoney = 10000;
    static constexpr const char* kGoLevelText = "Go Level ";
    static constexpr const char* kHideUIText = "Hide UI";
    static constexpr const char* kShowUIText = "Show UI";
    static constexpr const char* kResetText = "RESET";
    static constexpr const char* kResetConfirmText = "TAP AGAIN";
    // How long the armed reset waits for its second tap, in real seconds.
    static constexpr float kResetConfirmSeconds = 3.0f;

    engine::Ref<engine::Button> hideGMBtn;
    engine::Ref<engine::Button> reduceLvBtn;
    engine::Ref<engine::Button> addLvBtn;
    engine::Ref<engine::Button> stipBtn;
    engine::Ref<engine::Slider> lvSlider;
    engine::Ref<engine::Text> stipBtnText;
    engine::Ref<engine::Button> hideUIBtn;
    engine::Ref<engine::Text> hideUIBtnText;
    engine::Ref<engine::Button> addMoneyBtn;
    engine::Ref<engine::Button> resetGameBtn;
    engine::Ref<engine::Text> resetGameBtnText;
    engine::Ref<engine::Button> fpsBtn;
    engine::Ref<engine::Button> showLogBtn;
    engine::Ref<engine::Button> dataLogBtn;
    engine::Ref<engine::Button> switchBtn;
    engine::Ref<engine::Button> switchBgBtn;
    engine::Ref<engine::Button> switchCarBtn;
    engine::Ref<engine::Button> speedBuffBtn;
    engine::Ref<engine::Button> upgradeModelBtn;
    engine::Ref<engine::Button> dinosaurButton;
    engine::Ref<engine::Button> digimonButton1;
    engine::Ref<engine::Button> digimonButton2;
    engine::Ref<engine::FrameRateCounter> fpsCounter;
    // The in-game log console the log button opens; it keeps lines from the
    // moment the panel is loaded.
    engine::Ref<engine::LogConsole> logConsole;

    std::string GetName() const override;
    void OnEnter(const ParamList& args) override;
    void OnPause() override;
    void OnResume() override;
    void OnUpdate(const ParamList& args) override;
    void OnDestroy() override;

    void AddLevelBtnOnClick();
    void RedLevelBtnOnClick();
    void SliderSliceUpdate(float value);
    void StipLvBtnOnClick();
    void ShowOrHideUIBtnOnClick();
    void FPSBtnOnClick();
    void ShowLogBtnOnClick();
    void DataLogBtnOnClick();
    // The first tap arms the reset; a second one within kResetConfirmSeconds
    // wipes the save.
    void ResetGame();
    bool IsResetArmed() const { return m_bResetArmed; }
    void UpdateView();

    std::int32_t CurrentLevel() const { return m_iCurrentLevel; }
    std::int32_t MaxLevel() const { return m_iMaxLevel; }
    bool IsUIShow() const { return m_bUIShow; }

private:
    void ShowUIText();
    void DisarmReset();
    engine::Routine ResetTimeout();

    std::int32_t m_iCurrentLevel = 1;
    std::int32_t m_iMaxLevel = 1;
    bool m_bUIShow = true;
    bool m_bResetArmed = false;
};
