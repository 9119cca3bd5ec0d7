/*
 * Connects a component to its owner and the current runtime: name and transform come from the
 * owner, while enabling, routines and phases are handed to the runtime. Without an owner or a
 * runtime the calls fall back to null, an empty name or doing nothing, except that starting a
 * routine logs an error.
 */
#include "engine/Component.h"

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return owner_ != nullptr ? owner_->transform() : nullptr;
}

const std::string& Component::name() const {
    // Static, so the returned reference stays valid when there is no owner.
    static const std::string none;
    return owner_ != nullptr ? owner_->name() : none;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && IsAlive() && owner_ != nullptr && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Stored even when the checks below return early. `live_` keeps the runtime from enabling a
    // component already in its phases, or disabling one outside them.
    enabled_ = enabled;
    Runtime* rt = Runtime::Current();
    if (rt == nullptr || owner_ == nullptr || !awoken_ || !IsAlive()) {
        return;
    }
    if (enabled && !live_ && owner_->activeInHierarchy()) {
        rt->EnableComponent(this);
    } else if (!enabled && live_) {
        rt->DisableComponent(this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return StartRoutine(std::string(), std::move(routine));
}

RoutineHandle Component::StartRoutine(const std::string& name, Routine routine) {
    Runtime* rt = Runtime::Current();
    if (rt == nullptr || !IsAlive() || owner_ == nullptr || !owner_->activeInHierarchy()) {
        // `this->` is needed because the parameter `name` hides the method.
        LogError("Routine '" + name + "' couldn't be started because the game object '" +
                 this->name() + "' is inactive!");
        return {};
    }
    return rt->routines().Start(this, name, std::move(routine), rt->time());
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Runtime* rt = Runtime::Current()) {
        rt->routines().Stop(handle);
    }
}

void Component::StopRoutine(const std::string& name) {
    if (Runtime* rt = Runtime::Current()) {
        rt->routines().StopNamed(this, name);
    }
}

void Component::StopAllRoutines() {
    if (Runtime* rt = Runtime::Current()) {
        rt->routines().StopAll(this);
    }
}

void Component::LeavePhase(Phase phase) {
    if (Runtime* rt = Runtime::Current()) {
        rt->LeavePhase(this, phase);
    }
}

}  // namespace engine
