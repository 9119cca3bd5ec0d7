#include "gameplay/Car.h"

#include "engine/Runtime.h"
#include "engine/physics/Rigidbody.h"

void Car::Awake() {
    m_rigidbody = GetComponent<engine::Rigidbody>();
    SetConstraints(kParkedConstraints);
}

void Car::Start() {
    StopMove();
}

void Car::StartMove() {
    // A stop still pending from the last release is left to fire.
    SetConstraints(kPulledConstraints);
}

void Car::StopMove() {
    StopRoutine(m_stopRoutine);
    m_stopRoutine = {};
    if (!gameObject()->activeInHierarchy()) {
        // No routine can run on a hidden car: park it right away.
        if (engine::Rigidbody* body = m_rigidbody.Get()) {
            body->SetVelocity(engine::Vec3(0.0f));
        }
        SetConstraints(kParkedConstraints);
        return;
    }
    m_stopRoutine = StartRoutine(StopMove_());
}

engine::Routine Car::StopMove_() {
    // The car rolls on for a moment before it stops dead.
    const float delay = engine::Runtime::Current()->random().Range(0.5f, 1.5f);
    co_await engine::Wait::Seconds(delay);
    if (engine::Rigidbody* body = m_rigidbody.Get()) {
        body->SetVelocity(engine::Vec3(0.0f));
    }
    SetConstraints(kParkedConstraints);
}

void Car::SetConstraints(int flags) {
    if (engine::Rigidbody* body = m_rigidbody.Get()) {
        body->SetConstraints(flags);
    }
}
