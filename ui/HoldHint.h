#pragma once
#include "engine/Component.h"

namespace engine {
class CanvasGroup;
}

// The run's "hold to pull" hint (its plate, finger and line together, under one
// group fader): shown until the player has pulled for a moment, then it fades
// away as a whole, and it is never shown once the run is over.
class HoldHint : public engine::Component {
public:
    // Seconds of pulling after which the player has clearly got it.
    static constexpr float kLearnedAfter = 1.0f;
    // Fraction of full opacity lost per second while fading.
    static constexpr float kFadePerSecond = 2.5f;

    void Awake() override;
    void Update() override;

    float pulledSeconds() const { return pulled_; }
    // 0 (gone) to 1 (fully shown).
    float shown() const { return shown_; }

private:
    engine::CanvasGroup* group_ = nullptr;
    float shown_ = 1.0f;
    float pulled_ = 0.0f;
};
