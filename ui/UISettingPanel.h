#pragma once
#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "ui/UIAnimation.h"
#include "ui/UIPanelBase.h"

// Sound and haptics switches and the privacy-policy page. A tap on a switch
// slides its knob; the setting changes only when the slide completes, and the
// knob is then armed to slide back. The argument list is not read.
class UISettingPanel : public UIPanelBase {
public:
    // Settings-store key of the host that serves the privacy-policy page; the page
    // is always fetched over https from that host at kPrivacyPolicyPath.
    static constexpr const char* kPrivacyPolicyHostKey = "PrivacyPolicyHost";
    static constexpr const char* kDefaultPrivacyPolicyHost = "tolvane.github.io";
    static constexpr const char* kPrivacyPolicyPath = "/tolvane/privacy.html";
    // How far the knob sits from the middle of its track.
    static constexpr float kKnobTravel = 53.0f;

    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> soundBtn;
    engine::Ref<engine::Button> hapticsBtn;
    engine::Ref<engine::Button> privacyPolicyBtn;
    engine::Ref<engine::Button> userTermsBtn;
    // The sound switch's knob.
    engine::Ref<engine::Image> soundBtnImg;
    engine::SpritePtr soundOn;
    engine::SpritePtr soundOff;
    // The haptics switch's knob.
    engine::Ref<engine::Image> hapticsBtnImg;
    engine::SpritePtr hapticsOn;
    engine::SpritePtr hapticsOff;
    engine::Ref<UIAnimation> m_soundAnimation;
    engine::Ref<UIAnimation> m_hapticsAnimation;

    std::string GetName() const override;
    void OnEnter(const ParamList& args) override;
    void OnUpdate(const ParamList& args) override;
    // Hides the panel, unlike the base.
    void OnPause() override;
    void OnResume() override;
    void OnExit() override;
    void OnDestroy() override;

    // Shows the knob for the state and arms its slide towards the other one.
    void UpdateSoundStatus(bool isSoundOn);
    void UpdateHapticsStatus(bool isHapticsOn);
    void PrivacyPolicyBtnOnClick();
    // The terms are part of the privacy-policy page.
    void UserTermsBtnOnClick();

    // "https://", the host from the settings and the fixed path. A stored host that
    // is not a plain host name is ignored (with a warning) for the default one.
    static std::string PrivacyPolicyUrl();
    // Letters, digits, dots and hyphens, an optional ":port"; nothing else.
    static bool IsPlainHost(const std::string& host);

private:
    // What either switch does: shows the knob for the state and arms its slide to
    // send the other state under `key` and show it with `update`.
    void ArmSwitch(bool isOn, const engine::Ref<engine::Image>& knobImg,
                   const engine::SpritePtr& onSprite, const engine::SpritePtr& offSprite,
                   const engine::Ref<UIAnimation>& animation, std::uint32_t key,
                   void (UISettingPanel::*update)(bool));
    void OpenPrivacyPolicy();
};
