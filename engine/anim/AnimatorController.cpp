/*
 * Builds an animation graph from names and stores it as positions in vectors. Parameters, clips,
 * states and transitions are appended, and refer to one another by index. Names are looked up at
 * the moment of the call, so clips and parameters must be added before the states that use them,
 * and states and parameters before the transitions that do. A transition is appended first and
 * then filled in through the TransitionBuilder returned for it. A wrong name is logged and
 * building goes on, so one run can report several mistakes.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"

namespace engine {
namespace {

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the enum, since every enumerator returns above.
    return "float";
}

std::string Quoted(std::string_view text) {
    std::string out = "'";
    out.append(text);
    out += "'";
    return out;
}

}  // namespace

// ---- controller ------------------------------------------------------------------

int AnimatorController::AddParameter(std::string paramName, AnimatorParameterType type,
                                     float defaultValue) {
    // A repeated name keeps the first definition, type and default included, and hands back its
    // index. The check has to come before the name is moved from.
    if (const int existing = FindParameter(paramName); existing >= 0) {
        LogError("AnimatorController " + Quoted(name) + ": parameter " + Quoted(paramName) +
                 " is already defined");
        return existing;
    }
    // Appending leaves earlier indices as they were, which matters because states and conditions
    // store them.
    parameters.push_back({std::move(paramName), type, defaultValue});
    return static_cast<int>(parameters.size()) - 1;
}

int AnimatorController::AddFloat(std::string paramName, float defaultValue) {
    return AddParameter(std::move(paramName), AnimatorParameterType::Float, defaultValue);
}

int AnimatorController::AddBool(std::string paramName, bool defaultValue) {
    // All kinds share one float field, so true is stored as 1 and false as 0.
    return AddParameter(std::move(paramName), AnimatorParameterType::Bool,
                        defaultValue ? 1.0f : 0.0f);
}

int AnimatorController::AddTrigger(std::string paramName) {
    return AddParameter(std::move(paramName), AnimatorParameterType::Trigger, 0.0f);
}

int AnimatorController::AddClip(AnimationClip clip) {
    // Written as a negated comparison so that a NaN length is replaced too, along with zero and
    // negative ones.
    if (!(clip.length > 0.0f)) {
        LogError("AnimatorController " + Quoted(name) + ": clip " + Quoted(clip.name) +
                 " has no length; using one second");
        clip.length = 1.0f;
    }
    // Clamping comes before sorting: events at 1.2 and 1.5 both become 1, and the stable sort then
    // keeps them in the order they were given.
    for (AnimationEvent& e : clip.events) {
        e.time = std::clamp(e.time, 0.0f, 1.0f);
    }
    // Firing walks the events in time order.
    std::stable_sort(
        clip.events.begin(), clip.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    clips.push_back(std::move(clip));
    return static_cast<int>(clips.size()) - 1;
}

int AnimatorController::AddState(std::string stateName, std::string_view clipName, float speed,
                                 std::string_view speedParameter) {
    // As with parameters, the first state of a name wins and the second call's clip and speed are
    // ignored.
    if (const int existing = FindState(stateName); existing >= 0) {
        LogError("AnimatorController " + Quoted(name) + ": state " + Quoted(stateName) +
                 " is already defined");
        return existing;
    }
    AnimatorState state;
    state.name = std::move(stateName);
    state.speed = speed;
    if (!clipName.empty()) {
        state.clip = FindClip(clipName);
        // The state is still added, with clip -1, so transitions naming it can be resolved. The
        // message reads state.name because stateName has been moved from.
        if (state.clip < 0) {
            LogError("AnimatorController " + Quoted(name) + ": state " + Quoted(state.name) +
                     " uses unknown clip " + Quoted(clipName));
        }
    }
    if (!speedParameter.empty()) {
        const int p = FindParameter(speedParameter);
        // The test for a negative index must come first, as -1 cast to size_t would read far
        // outside the vector. On failure speedParameter keeps its -1 and the state runs at its
        // plain speed.
        if (p < 0 || parameters[static_cast<std::size_t>(p)].type != AnimatorParameterType::Float) {
            LogError("AnimatorController " + Quoted(name) + ": state " + Quoted(state.name) +
                     " has no float parameter " + Quoted(speedParameter) + " for its speed");
        } else {
            state.speedParameter = p;
        }
    }
    states.push_back(std::move(state));
    return static_cast<int>(states.size()) - 1;
}

// Takes indices already looked up by the caller. A transition with an unknown end is stored as
// well, marked broken, so the builder has something to fill in.
int AnimatorController::AddTransitionIndex(int from, int to, bool broken) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.broken = broken;
    transitions.push_back(std::move(t));
    return static_cast<int>(transitions.size()) - 1;
}

TransitionBuilder AnimatorController::AddTransition(std::string_view from, std::string_view to) {
    const int f = FindState(from);
    const int t = FindState(to);
    if (f < 0 || t < 0) {
        LogError("AnimatorController " + Quoted(name) + ": transition " + Quoted(from) + " -> " +
                 Quoted(to) + " names an unknown state");
    }
    // An unknown source becomes -2 because the -1 from FindState equals kAnyState and would read
    // as a transition from every state. With an unknown source and target 3 this stores from -2,
    // to 3, broken true.
    return TransitionBuilder(*this, AddTransitionIndex(f < 0 ? -2 : f, t, f < 0 || t < 0));
}

TransitionBuilder AnimatorController::AddAnyStateTransition(std::string_view to) {
    const int t = FindState(to);
    if (t < 0) {
        LogError("AnimatorController " + Quoted(name) + ": transition from any state -> " +
                 Quoted(to) + " names an unknown state");
    }
    // Only the target can be unknown here, so it alone decides whether the transition is broken.
    return TransitionBuilder(*this, AddTransitionIndex(AnimatorTransition::kAnyState, t, t < 0));
}

// Linear search for an exact match, returning the first hit or -1. FindState and FindClip work the
// same way, and the callers test for a negative result.
int AnimatorController::FindParameter(std::string_view paramName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == paramName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::FindClip(std::string_view clipName) const {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == clipName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- transition builder ------------------------------------------------------------

AnimatorTransition& TransitionBuilder::transition() {
    // Looked up by index on each call, because adding another transition may reallocate the
    // vector. A reference obtained here lasts only until then, whereas the builder itself stays
    // usable while the controller stays in place.
    return controller_->transitions[static_cast<std::size_t>(index_)];
}

TransitionBuilder& TransitionBuilder::Add(std::string_view paramName, ConditionMode mode,
                                          float threshold) {
    AnimatorTransition& t = transition();
    const int p = controller_->FindParameter(paramName);
    // The parameter must exist and its type must suit the mode: Greater and Less need a float,
    // True takes a bool or a trigger, and False takes a bool only.
    bool fits = p >= 0;
    if (fits) {
        const AnimatorParameterType type =
            controller_->parameters[static_cast<std::size_t>(p)].type;
        switch (mode) {
            case ConditionMode::Greater:
            case ConditionMode::Less:
                fits = type == AnimatorParameterType::Float;
                break;
            case ConditionMode::True:
                fits = type != AnimatorParameterType::Float;
                break;
            case ConditionMode::False:
                fits = type == AnimatorParameterType::Bool;
                break;
        }
    }
    if (!fits) {
        if (p < 0) {
            LogError("AnimatorController " + Quoted(controller_->name) +
                     ": a transition condition names unknown parameter " + Quoted(paramName));
        } else {
            LogError("AnimatorController " + Quoted(controller_->name) + ": the " +
                     TypeName(controller_->parameters[static_cast<std::size_t>(p)].type) +
                     " parameter " + Quoted(paramName) + " cannot be tested that way");
        }
        // The whole transition is marked, not just the condition dropped, since with one condition
        // fewer it could fire too easily. The builder is still returned, so the rest of the chain
        // runs and reports its own errors.
        t.broken = true;
        return *this;
    }
    t.conditions.push_back({p, mode, threshold});
    return *this;
}

TransitionBuilder& TransitionBuilder::WhenTrue(std::string_view boolOrTrigger) {
    return Add(boolOrTrigger, ConditionMode::True, 0.0f);
}

TransitionBuilder& TransitionBuilder::WhenFalse(std::string_view boolName) {
    return Add(boolName, ConditionMode::False, 0.0f);
}

TransitionBuilder& TransitionBuilder::WhenGreater(std::string_view floatName, float threshold) {
    return Add(floatName, ConditionMode::Greater, threshold);
}

TransitionBuilder& TransitionBuilder::WhenLess(std::string_view floatName, float threshold) {
    return Add(floatName, ConditionMode::Less, threshold);
}

TransitionBuilder& TransitionBuilder::ExitTime(float normalisedTime) {
    AnimatorTransition& t = transition();
    t.hasExitTime = true;
    // Only the lower end is limited: -0.5 becomes 0, while 2.5 stays and asks for two and a half
    // passes. With 0 as the first argument, a NaN also ends up as 0.
    t.exitTime = std::max(0.0f, normalisedTime);
    return *this;
}

TransitionBuilder& TransitionBuilder::Duration(float seconds) {
    transition().duration = std::max(0.0f, seconds);
    return *this;
}

TransitionBuilder& TransitionBuilder::CanTransitionToSelf(bool allow) {
    transition().canTransitionToSelf = allow;
    return *this;
}

}  // namespace engine
