#pragma once
#include <cstdint>

// What a run is made of, before any scene object: the kind, count and car that
// set the team's pace and stamina, and the buff's multipliers.
struct RunInputs {
    float resistance = 10.0f;
    float consumeK = 0.1f;
    float slowDownK = 0.1f;
    float countK = 0.1f;
    float initialSpeed = 0.5f;
    float initialStamina = 100.0f;
    std::int32_t animals = 1;
    float speedUpValue = 1.0f;
    float reduceConsumeValue = 1.0f;
};

struct RunValues {
    // Metres per second while held, with the buff; baseSpeed is without it (the
    // animals' walk pace follows that one). baseSpeed is never below
    // kMinSpeedRatio of the kind's speed.
    float speed = 0.0f;
    float baseSpeed = 0.0f;
    // Stamina per second while held, with the buff.
    float drain = 0.0f;
    float maxStamina = 0.0f;
    // The floor that footsteps wear the maximum down to.
    float minStamina = 0.0f;
};

// The run's arithmetic, kept apart from the player controller so it can be
// checked case by case: the animals share the car's resistance, every recorded
// footstep wears the maximum stamina down to a floor, holding drains stamina and
// resting restores it up to the maximum.
class RunModel {
public:
    static constexpr float kFloorRatio = 0.3f;
    // A car too heavy for the team slows it to a crawl at this share of the
    // kind's own pace; a held team never stands still or walks backwards.
    static constexpr float kMinSpeedRatio = 0.1f;
    static constexpr float kMaxStaminaPerFootstep = 0.15f;

    static RunValues Calculate(const RunInputs& in);
    // The maximum after one more footstep that wears it by perStep.
    static float WornMaxStamina(float maxStamina, float minStamina,
                                float perStep = kMaxStaminaPerFootstep);
    // Stamina after dt seconds of holding; never below 0 (the run fails at 0).
    static float Drained(float stamina, float drain, float dt);
    // Stamina after dt seconds of rest; never above the maximum.
    static float Rested(float stamina, float restore, float dt, float maxStamina);
    // Footsteps still to take to the end of the runway, within 0 and the current count.
    static std::int32_t FootstepsLeft(float runwayLength, float distance, float footstepDistance,
                                      std::int32_t current);
};
