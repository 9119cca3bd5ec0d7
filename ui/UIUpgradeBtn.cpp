/*
 * Paints one upgrade card and plays two short motions on it. Callers push texts and start a motion
 * with Refuse or Bought; Update then advances the running timers each frame, a negative timer
 * meaning idle. The shake moves only the position, measured from restPosition_, and the pop sets
 * only the scale, so both can run at once. Settle ends both when the card is disabled.
 */
#include "ui/UIUpgradeBtn.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/device/Audio.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameSounds.h"

namespace {
void SetText(const engine::Ref<engine::Text>& ref, const std::string& text) {
    if (engine::Text* t = ref.Get()) {
        t->SetText(text);
    }
}
}  // namespace

void UIUpgradeBtn::Awake() {
    btn = gameObject()->GetComponent<engine::Button>();
    upgradeImg = gameObject()->GetComponent<engine::Image>();
}

void UIUpgradeBtn::UpdateValue(bool isEnough, const std::string& needstr, const std::string& tips) {
    if (engine::Image* img = upgradeImg.Get()) {
        img->SetSprite(isEnough ? normalBg : notEnoughBg);
    }
    if (engine::Text* t = needText.Get()) {
        t->SetText(needstr);
    }
    if (engine::Text* t = tipText.Get()) {
        t->SetText(tips);
    }
    if (engine::GameObject* tag = gainTag.Get()) {
        tag->SetActive(!tips.empty());
    }
}

void UIUpgradeBtn::ShowLevel(std::int32_t level, const std::string& now, const std::string& next) {
    SetText(levelText, "LV " + std::to_string(level));
    SetText(nowText, now);
    SetText(nextText, next);
    if (engine::GameObject* arrow = nextArrow.Get()) {
        arrow->SetActive(!next.empty());
    }
}

void UIUpgradeBtn::Refuse() {
    engine::PlayOneShot(Sounds::Refused);
    // A second refusal during a shake keeps the old rest position; reading it again would take the
    // swung-out offset as the new home and let the card drift.
    if (auto* rect = engine::RectTransform::Of(gameObject()); rect != nullptr && !shaking()) {
        restPosition_ = rect->anchoredPosition();
    }
    shake_ = 0.0f;
}

void UIUpgradeBtn::Bought() {
    pop_ = 0.0f;
    // Takes the current scale so that the comparison in Update holds on the first frame.
    written_ = transform()->localScale();
}

void UIUpgradeBtn::Settle() {
    if (shaking()) {
        if (auto* rect = engine::RectTransform::Of(gameObject())) {
            rect->SetAnchoredPosition(restPosition_);
        }
    }
    shake_ = -1.0f;
    pop_ = -1.0f;
}

void UIUpgradeBtn::Update() {
    if (!shaking() && !popping()) {
        return;
    }
    // Unscaled time keeps the motions running while game time is stopped.
    const float dt = engine::Time::UnscaledDeltaTime();
    if (shaking()) {
        shake_ += dt;
        auto* rect = engine::RectTransform::Of(gameObject());
        if (shake_ >= kShakeTime || rect == nullptr) {
            if (rect != nullptr) {
                rect->SetAnchoredPosition(restPosition_);
            }
            shake_ = -1.0f;
        } else {
            // Four side-to-side swings, dying away.
            const float k = 1.0f - shake_ / kShakeTime;
            // At 0.025 s the sine is at its first peak and k is 0.9375, so dx is about 20.6.
            const float dx = 22.0f * k * std::sin(shake_ / kShakeTime * 4.0f * 6.2831853f);
            rect->SetAnchoredPosition(restPosition_ + engine::Vec2(dx, 0.0f));
        }
    }
    if (popping()) {
        if (transform()->localScale() != written_) {
            // The row is being shrunk away: leave the scale to it.
            pop_ = -1.0f;
            return;
        }
        pop_ += dt;
        // Halfway, at 0.15 s, the sine is 1 and the scale peaks at 1.14; at the end it is set to
        // exactly 1.
        const float s =
            pop_ >= kPopTime ? 1.0f : 1.0f + 0.14f * std::sin(pop_ / kPopTime * 3.1415927f);
        written_ = engine::Vec3(s, s, 1.0f);
        transform()->SetLocalScale(written_);
        if (pop_ >= kPopTime) {
            pop_ = -1.0f;
        }
    }
}
