#pragma once
#include "engine/Component.h"

namespace engine {
class CanvasGroup;
}

// The run's read-outs (steps left, stamina, a running speed-up) under one group
// fader: shown while the run goes on, faded out once it is over, so the finish
// and the team's celebration are not covered. Never a pointer target.
class RunHudFade : public engine::Component {
public:
    // Seconds the fade out takes.
    float fadeTime = 0.35f;

    void Awake() override;
    void Update() override;

private:
    engine::CanvasGroup* group_ = nullptr;
};
