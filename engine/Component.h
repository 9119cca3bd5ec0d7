#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;

// Phases a component can take part in each frame.
enum class Phase : std::uint8_t { FixedUpdate = 0, Update = 1, LateUpdate = 2 };
inline constexpr int kPhaseCount = 3;

// Base of all behaviour on a scene object. Hooks are called by the runtime:
// Awake (created), OnEnable, Start (first frame), FixedUpdate, Update,
// LateUpdate, OnDisable, OnDestroy, and the app's focus and quit notices.
//
// A component takes part in the per-frame phases only while it is active and
// enabled. A hook left at its default tells the runtime so the first time it is
// called, and the component then leaves that phase for good: nobody pays for an
// empty hook every frame.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Runs the routine at once up to its first wait. Refused (with an error in the
    // log) when the object is not active in the hierarchy.
    RoutineHandle StartRoutine(Routine routine);
    RoutineHandle StartRoutine(const std::string& name, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutine(const std::string& name);
    void StopAllRoutines();

    // Hooks, public so the runtime and tests can drive them; override as needed.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { LeavePhase(Phase::FixedUpdate); }
    virtual void Update() { LeavePhase(Phase::Update); }
    virtual void LateUpdate() { LeavePhase(Phase::LateUpdate); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Runtime;

    void LeavePhase(Phase phase);

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    // OnEnable has run and OnDisable has not: the component is in its phases.
    bool live_ = false;
    // Phases whose hook turned out to be the empty default.
    std::uint8_t skippedPhases_ = 0;
    int phaseSlot_[kPhaseCount] = {-1, -1, -1};
    int startSlot_ = -1;
};

}  // namespace engine

#include "engine/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner_ != nullptr ? owner_->GetComponent<T>() : nullptr;
}
}  // namespace engine
