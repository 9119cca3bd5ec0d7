#pragma once
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "framework/Mono.h"

namespace engine {
class Rigidbody;
}

// The vehicle the ropes drag. Locked along the runway except while the finger is down.
class Car : public Mono {
public:
    // Freeze flags: x and z position and every rotation (parked), or x and rotations (pulled).
    static constexpr int kParkedConstraints = 122;
    static constexpr int kPulledConstraints = 114;

    engine::Ref<engine::Rigidbody> m_rigidbody;

    void Awake() override;
    void Start() override;

    void StartMove();
    void StopMove();

private:
    engine::Routine StopMove_();
    void SetConstraints(int flags);

    engine::RoutineHandle m_stopRoutine;
};
