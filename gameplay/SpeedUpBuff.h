#pragma once
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "framework/Mono.h"

// A speed-up pad on the runway, collected by tapping it.
class SpeedUpBuff : public Mono {
public:
    // Set by the template.
    engine::Ref<engine::Transform> modle;
    engine::Ref<engine::Transform> locadFx;
    engine::Ref<engine::Transform> pickUpFx;

    // Seconds the pick-up effect plays before the pad goes away.
    static constexpr float kHideDelay = 3.0f;

    void PickUp();
    // On the runway and not yet collected: what a tap can still take.
    bool IsStanding() const;

private:
    void Hide();
};
