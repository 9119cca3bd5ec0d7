#pragma once
#include "engine/Component.h"

namespace engine {
class Text;
}

// The run's "hold to pull" line: shown until the player has pulled for a moment,
// then it fades away, and it is never shown once the run is over.
class HoldHint : public engine::Component {
public:
    // Seconds of pulling after which the player has clearly got it.
    static constexpr float kLearnedAfter = 1.0f;
    // Fraction of full opacity lost per second while fading.
    static constexpr float kFadePerSecond = 2.5f;

    void Awake() override;
    void Update() override;

    float pulledSeconds() const { return pulled_; }

private:
    engine::Text* text_ = nullptr;
    float fullAlpha_ = 1.0f;
    float shown_ = 1.0f;
    float pulled_ = 0.0f;
};
