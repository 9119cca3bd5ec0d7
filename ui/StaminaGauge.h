#pragma once
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"

// The run's stamina in view: a bar over the team's initial stamina. `staminaBar`
// fills with the stamina left; `staminaLost`, from the right, covers what the
// footsteps have taken off the maximum. Below kLowRatio the bar turns red and
// the gauge pulses, before the team is tired and long before it stops. A running
// speed-up turns the bar cyan.
class StaminaGauge : public engine::Component {
public:
    // Stamina over the initial stamina below which the gauge warns.
    static constexpr float kLowRatio = 0.35f;

    engine::Ref<engine::Image> staminaBar;
    engine::Ref<engine::Image> staminaLost;
    // Pulsed in the low state.
    engine::Ref<engine::GameObject> pulse;
    // Shown only in the low state.
    engine::Ref<engine::GameObject> lowLabel;

    engine::Color fullColor{0.30f, 0.85f, 0.39f, 1.0f};
    engine::Color midColor{1.0f, 0.76f, 0.16f, 1.0f};
    engine::Color lowColor{0.93f, 0.20f, 0.17f, 1.0f};
    // While a speed-up runs.
    engine::Color boostColor{0.23f, 0.88f, 1.0f, 1.0f};

    void Update() override;

    bool low() const { return low_; }

private:
    bool low_ = false;
    float phase_ = 0.0f;
};
