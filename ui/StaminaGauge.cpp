/*
 * Turns the player's stamina into the bar's fill and colour, the lost part's fill, the warning
 * label and the pulse. Both fills are fractions of the initial stamina, so they share one scale,
 * and low_ is worked out first because the colour, label and pulse depend on it.
 */
#include "ui/StaminaGauge.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "gameplay/PlayerCtrl.h"

namespace {

engine::Color Lerp(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

void StaminaGauge::Update() {
    if (!PlayerCtrl::IsInitialized()) {
        return;
    }
    const PlayerCtrl* player = PlayerCtrl::Instance();
    const float initial = player->InitialStamina();
    // Written as a negation so that NaN also returns here, before the divisions.
    if (!(initial > 0.0f)) {
        return;
    }
    const float ratio = std::clamp(player->curStamina / initial, 0.0f, 1.0f);
    const float cap = std::clamp(player->MaxStamina() / initial, 0.0f, 1.0f);
    low_ = ratio < kLowRatio && !player->IsOver();
    if (engine::Image* bar = staminaBar.Get()) {
        bar->SetFillAmount(ratio);
        // Green while there is plenty, through amber to red as it runs low.
        const float t = std::clamp((ratio - kLowRatio) / (0.7f - kLowRatio), 0.0f, 1.0f);
        // At ratio 0.525 t is 0.175 / 0.35 = 0.5, halfway from midColor to fullColor. A speed-up
        // outranks the low colour, while the label and pulse still follow low_.
        bar->SetColor(player->IsSpeedUp() ? boostColor
                      : low_              ? lowColor
                                          : Lerp(midColor, fullColor, t));
    }
    if (engine::Image* lost = staminaLost.Get()) {
        lost->SetFillAmount(1.0f - cap);
    }
    if (engine::GameObject* label = lowLabel.Get();
        label != nullptr && label->activeSelf() != low_) {
        label->SetActive(low_);
    }
    if (engine::GameObject* p = pulse.Get()) {
        phase_ = low_ ? std::fmod(phase_ + engine::Time::UnscaledDeltaTime() * 2.5f, 1.0f) : 0.0f;
        const float s = 1.0f + 0.06f * std::sin(phase_ * 6.2831853f);
        p->transform()->SetLocalScale(engine::Vec3(s, s, 1.0f));
    }
}
