#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

// A finger that presses down and a ring that spreads from under it, over and
// over: "hold here", for a player who reads nothing. Runs on real time, so it
// keeps going whatever the game's time scale.
class PressPulse : public engine::Component {
public:
    // One press and spread, seconds.
    float period = 1.2f;
    // The ring spreads from this scale to 1 while it fades out.
    float ringFrom = 0.45f;
    // How far the finger dips (canvas units) at the bottom of a press.
    float fingerDip = 22.0f;

    engine::Ref<engine::GameObject> ring;
    engine::Ref<engine::GameObject> finger;

    void OnEnable() override;
    void Update() override;

    // 0..1 through the current press.
    float phase() const { return phase_; }

private:
    void Apply();

    float phase_ = 0.0f;
    float fingerRestY_ = 0.0f;
    bool fingerRestKnown_ = false;
};
