/*
 * Runs the two setting switches and the links to the policy page. OnEnter finds the knob
 * animations, wires the buttons, then lets OnUpdate show the current state through ArmSwitch. A
 * tap only starts the armed slide; when the slide ends, its completion sends the new state as an
 * event and calls the same update method with it, which arms the way back. The shown state
 * therefore travels in the completion callback and is not kept in a field of the panel. Both page
 * buttons open one address built from a checked host.
 */
#include "ui/UISettingPanel.h"

#include <any>
#include <cctype>

#include "data/GameConfig.h"
#include "data/Prefs.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/device/Devices.h"
#include "framework/ComUtil.h"
#include "framework/Log.h"
#include "framework/LogicNodeMgr.h"
#include "gameplay/GameManager.h"
#include "ui/UIManager.h"

namespace {

void SendSetting(std::uint32_t key, bool state) {
    if (LogicNodeMgr* root = LogicNodeMgr::Instance()) {
        root->SendEvent(key, MakeParams(state, std::any()));
    }
}

// Returns null when the panel has no such knob; the tap listeners and ArmSwitch then skip the
// slide.
UIAnimation* KnobAnimation(const engine::Ref<engine::Image>& knob) {
    engine::Image* image = knob.Get();
    return image != nullptr ? ComUtil::GetOrAddComponent<UIAnimation>(image->gameObject())
                            : nullptr;
}

void Listen(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (engine::Button* b = button.Get()) {
        b->onClick.AddListener(std::move(action));
    }
}

void Unlisten(const engine::Ref<engine::Button>& button) {
    if (engine::Button* b = button.Get()) {
        b->onClick.RemoveAllListeners();
    }
}

}  // namespace

std::string UISettingPanel::GetName() const {
    return UIName::SettingPanel;
}

void UISettingPanel::OnEnter(const ParamList& args) {
    // Must come before OnUpdate below, as ArmSwitch can only arm an animation that is already
    // stored in these fields.
    m_soundAnimation = KnobAnimation(soundBtnImg);
    m_hapticsAnimation = KnobAnimation(hapticsBtnImg);

    // The listeners hold a Ref and look the panel up at each press, so they do nothing once it no
    // longer yields the panel.
    engine::Ref<UISettingPanel> self(this);
    Listen(closeBtn, [self] {
        if (UISettingPanel* p = self.Get()) {
            UIManager::Instance()->HideUI(p->GetName());
        }
    });
    Listen(soundBtn, [self] {
        if (UISettingPanel* p = self.Get(); p != nullptr && p->m_soundAnimation) {
            p->m_soundAnimation->ShowCurveAnimation();
        }
    });
    Listen(hapticsBtn, [self] {
        if (UISettingPanel* p = self.Get(); p != nullptr && p->m_hapticsAnimation) {
            p->m_hapticsAnimation->ShowCurveAnimation();
        }
    });
    Listen(privacyPolicyBtn, [self] {
        if (UISettingPanel* p = self.Get()) {
            p->PrivacyPolicyBtnOnClick();
        }
    });
    Listen(userTermsBtn, [self] {
        if (UISettingPanel* p = self.Get()) {
            p->UserTermsBtnOnClick();
        }
    });

    OnUpdate(args);
    UIPanelBase::OnEnter(args);
}

void UISettingPanel::OnUpdate(const ParamList& /*args*/) {
    GameManager* gm = GameManager::IsInitialized() ? GameManager::Instance() : nullptr;
    // Without a game manager (a panel on its own) the stored settings are the truth.
    const bool sound =
        gm != nullptr ? gm->IsSoundOn() : Prefs::GetInt(GameConfig::GameSound, 1) == 1;
    // When read from the store, only a 1 means on, and a missing entry defaults to 1, so the
    // switch starts out on.
    const bool haptics =
        gm != nullptr ? gm->IsHapticsOn() : Prefs::GetInt(GameConfig::GameHaptics, 1) == 1;
    UpdateSoundStatus(sound);
    UpdateHapticsStatus(haptics);
}

void UISettingPanel::OnPause() {
    PanelEnable(false);
    gameObject()->SetActive(false);
}

void UISettingPanel::OnResume() {
    UIPanelBase::OnResume();
}

void UISettingPanel::OnExit() {
    UIPanelBase::OnExit();
}

void UISettingPanel::OnDestroy() {
    Unlisten(closeBtn);
    Unlisten(soundBtn);
    Unlisten(hapticsBtn);
    Unlisten(privacyPolicyBtn);
    Unlisten(userTermsBtn);
}

void UISettingPanel::UpdateSoundStatus(bool isSoundOn) {
    ArmSwitch(isSoundOn, soundBtnImg, soundOn, soundOff, m_soundAnimation,
              GameEventKey::SettingSuound, &UISettingPanel::UpdateSoundStatus);
}

void UISettingPanel::UpdateHapticsStatus(bool isHapticsOn) {
    ArmSwitch(isHapticsOn, hapticsBtnImg, hapticsOn, hapticsOff, m_hapticsAnimation,
              GameEventKey::SettingHaptics, &UISettingPanel::UpdateHapticsStatus);
}

void UISettingPanel::ArmSwitch(bool isOn, const engine::Ref<engine::Image>& knobImg,
                               const engine::SpritePtr& onSprite,
                               const engine::SpritePtr& offSprite,
                               const engine::Ref<UIAnimation>& animation, std::uint32_t key,
                               void (UISettingPanel::*update)(bool)) {
    if (engine::Image* knob = knobImg.Get()) {
        knob->SetSprite(isOn ? onSprite : offSprite);
    }
    // The slide starts at -kKnobTravel for on and +kKnobTravel for off; with 53, a switch that is
    // on slides from x = -53 to x = 53.
    const float x0 = isOn ? -kKnobTravel : kKnobTravel;
    engine::Ref<UISettingPanel> self(this);
    // The new state is fixed when the slide is armed, not when it ends. The event goes out first,
    // and even if the panel is gone by then; only the re-arming needs the panel.
    const CallBack completion = [self, key, update, next = !isOn] {
        SendSetting(key, next);
        if (UISettingPanel* p = self.Get()) {
            (p->*update)(next);
        }
    };
    if (UIAnimation* anim = animation.Get()) {
        anim->ResetVector3UIAniamtion(engine::WrapMode::Once, AnimationType::LocalPosition,
                                      engine::Vec3(x0, 0.0f, 0.0f), engine::Vec3(-x0, 0.0f, 0.0f),
                                      completion);
    }
}

void UISettingPanel::PrivacyPolicyBtnOnClick() {
    OpenPrivacyPolicy();
}

void UISettingPanel::UserTermsBtnOnClick() {
    OpenPrivacyPolicy();
}

void UISettingPanel::OpenPrivacyPolicy() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (rt == nullptr) {
        return;
    }
    rt->GetService<engine::Devices>().browser().OpenUrl(PrivacyPolicyUrl());
}

bool UISettingPanel::IsPlainHost(const std::string& host) {
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') {
        return false;
    }
    // With no colon this is npos, larger than any index, so the whole string is held to the host
    // rule. For "host:8080" it is 4: indexes 0 to 3 must be host characters, 5 to 8 must be
    // digits, and the length test below counts 9 - 4 - 1 = 4 digits.
    const std::size_t colon = host.find(':');
    for (std::size_t i = 0; i < host.size(); ++i) {
        // The cast matters: passing a negative char to the cctype functions is undefined.
        const auto c = static_cast<unsigned char>(host[i]);
        if (i > colon) {
            if (!std::isdigit(c)) {
                return false;
            }
        } else if (i < colon && !std::isalnum(c) && c != '.' && c != '-') {
            return false;
        }
    }
    // A colon must be followed by a port of one to five digits.
    return colon == std::string::npos ||
           (host.size() - colon - 1 >= 1 && host.size() - colon - 1 <= 5);
}

std::string UISettingPanel::PrivacyPolicyUrl() {
    std::string host = Prefs::GetString(kPrivacyPolicyHostKey, kDefaultPrivacyPolicyHost);
    // A slash, "@" or "?" in the stored text would change which page or host the address names, so
    // such text is replaced whole rather than repaired.
    if (!IsPlainHost(host)) {
        Log::Warn("UISettingPanel::PrivacyPolicyUrl->\"" + std::string(kPrivacyPolicyHostKey) +
                  "\" is not a host name, the default host is used");
        host = kDefaultPrivacyPolicyHost;
    }
    return "https://" + host + kPrivacyPolicyPath;
}
