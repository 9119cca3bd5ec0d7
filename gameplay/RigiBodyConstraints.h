#pragma once
#include "engine/Math.h"
#include "framework/Mono.h"
#include "gameplay/Constranints.h"

// Holds the chosen local position and rotation axes at the values they had when
// the object first became active, whatever moves it in between.
class RigiBodyConstraints : public Mono {
public:
    Constranints freezePosition;
    Constranints freezeRotation;
    engine::Vec3 startPosition{0.0f};
    // Local Euler angles in degrees.
    engine::Vec3 startRotation{0.0f};

    // The current local position and angles become the held values.
    void ResetStartValue();

    void Start() override;
    void Update() override;
};
