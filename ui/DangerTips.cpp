/*
 * Pulses the alpha of the vignette image on a cosine of unscaled time; OnEnable resets the phase,
 * and Update advances it and changes the alpha alone, leaving the image's colour as it is.
 */
#include "ui/DangerTips.h"

#include <cmath>
#include <stdexcept>

#include "data/GameConfig.h"
#include "engine/Time.h"

std::string DangerTips::GetName() const {
    return UIName::DangerTips;
}

void DangerTips::OnEnter(const ParamList& /*args*/) {
    throw std::logic_error("not implemented");
}

void DangerTips::OnPause() {
    throw std::logic_error("not implemented");
}

void DangerTips::OnResume() {
    throw std::logic_error("not implemented");
}

void DangerTips::OnExit() {
    throw std::logic_error("not implemented");
}

void DangerTips::OnUpdate(const ParamList& /*args*/) {
    throw std::logic_error("not implemented");
}

void DangerTips::OnEnable() {
    // Every warning starts at full strength.
    phase_ = 0.0f;
}

void DangerTips::Update() {
    engine::Image* image = vignette.Get();
    if (image == nullptr || pulseRate <= 0.0f) {
        return;
    }
    // Unscaled, so the warning keeps pulsing in slow motion.
    phase_ = std::fmod(phase_ + engine::Time::UnscaledDeltaTime() * pulseRate, 1.0f);
    // Phase 0 gives wave 1 and full alpha; at phase 0.5 wave is 0 and alpha drops to minAlpha,
    // 0.45 by default.
    const float wave = 0.5f + 0.5f * std::cos(phase_ * 6.2831853f);
    engine::Color c = image->color();
    c.a = minAlpha + (1.0f - minAlpha) * wave;
    image->SetColor(c);
}
