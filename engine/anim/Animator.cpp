/*
 * Plays a controller's graph of animation states and calls out the events its clips pass on the
 * way. Each Update hands a time step to Step, which first tries the transitions, then advances the
 * state being blended out and the current one, and finally sends the events crossed to the
 * components of the same object. Time in a state is counted in passes of its clip, so the whole
 * part is the number of loops done and the fraction is the phase. Parameters of all kinds sit in
 * one float array that runs parallel to the controller's list. Every state entry changes a serial
 * number, which is how event delivery notices that a receiver has moved the animator elsewhere.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {
namespace {

// A stalled frame at a high speed could ask for thousands of passes; older ones are
// dropped beyond this so one frame cannot hang the game.
constexpr long long kMaxPassesPerStep = 256;
// Whatever a frame asks for, one step plays at most this many passes, and a loop
// that has run this long starts counting again from its phase, so pass numbers
// stay whole numbers a double holds exactly.
constexpr double kMaxStepPasses = 1e6;
constexpr double kRebasePasses = 1e9;

// Drops the whole passes and keeps the phase: 1000000000.25 becomes 0.25. This suits looping
// states only, as a finished one-shot would seem to start over.
double Rebased(double time) {
    return time >= kRebasePasses ? time - std::floor(time) : time;
}

const char* KindName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "a float";
        case AnimatorParameterType::Bool:
            return "a bool";
        case AnimatorParameterType::Trigger:
            return "a trigger";
    }
    return "a float";
}

}  // namespace

// ---- controller and parameters ---------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // The state numbers and the values belong to the old controller, so they must be rebuilt
    // before anything reads them against the new one.
    Rebind();
}

void Animator::Rebind() {
    values_.clear();
    state_ = -1;
    previousState_ = -1;
    time_ = lastFrom_ = 0.0;
    // Raised before the early return so that events still being delivered stop even when the
    // controller was set to null.
    ++stateSerial_;
    if (!controller_) {
        return;
    }
    values_.reserve(controller_->parameters.size());
    for (const AnimatorParameter& p : controller_->parameters) {
        // Keeps values_[i] matched to parameters[i]. Param, ConditionsHold and TryTransitions use
        // one index for both.
        values_.push_back(p.defaultValue);
    }
    if (!controller_->states.empty()) {
        const int last = static_cast<int>(controller_->states.size()) - 1;
        // An out-of-range default is pulled to the nearest state: with 3 states, 7 gives 2 and -1
        // gives 0. With no states at all, state_ stays -1 and Step does nothing.
        EnterState(std::clamp(controller_->defaultState, 0, last), 0.0, 0.0f);
    }
}

// Returns the index into values_, or -1 when the name is missing, has another type or there is no
// controller. The first parameter of that name decides, even if a later one has the right type.
// Setters do nothing on -1 and getters give zero or false.
int Animator::Param(std::string_view name, AnimatorParameterType type, bool quiet) const {
    if (controller_) {
        const auto& params = controller_->parameters;
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (params[i].name == name) {
                if (params[i].type == type) {
                    return static_cast<int>(i);
                }
                break;
            }
        }
    }
    if (!quiet) {
        ReportMissing(name, type);
    }
    return -1;
}

void Animator::ReportMissing(std::string_view name, AnimatorParameterType type) const {
    // The parameter called name hides the member function, hence this->.
    const std::string who = "Animator on '" + this->name() + "'";
    if (!controller_) {
        LogError(who + " has no controller");
        return;
    }
    const int found = controller_->FindParameter(name);
    if (found < 0) {
        LogError(who + ": parameter '" + std::string(name) + "' does not exist");
    } else {
        LogError(who + ": parameter '" + std::string(name) + "' is not " + KindName(type));
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int p = Param(name, AnimatorParameterType::Float); p >= 0) {
        values_[static_cast<std::size_t>(p)] = value;
    }
}

float Animator::GetFloat(std::string_view name) const {
    const int p = Param(name, AnimatorParameterType::Float);
    return p >= 0 ? values_[static_cast<std::size_t>(p)] : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int p = Param(name, AnimatorParameterType::Bool); p >= 0) {
        // Stored as 1 or 0 so conditions can test every kind of parameter as a float.
        values_[static_cast<std::size_t>(p)] = value ? 1.0f : 0.0f;
    }
}

bool Animator::GetBool(std::string_view name) const {
    const int p = Param(name, AnimatorParameterType::Bool);
    return p >= 0 && values_[static_cast<std::size_t>(p)] != 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int p = Param(name, AnimatorParameterType::Trigger); p >= 0) {
        // Stays set over any number of steps until a transition that tests it is taken, or until
        // ResetTrigger or Rebind.
        values_[static_cast<std::size_t>(p)] = 1.0f;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int p = Param(name, AnimatorParameterType::Trigger); p >= 0) {
        values_[static_cast<std::size_t>(p)] = 0.0f;
    }
}

bool Animator::GetTrigger(std::string_view name) const {
    const int p = Param(name, AnimatorParameterType::Trigger);
    return p >= 0 && values_[static_cast<std::size_t>(p)] != 0.0f;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// ---- pose ----------------------------------------------------------------------

const std::string& Animator::CurrentState() const {
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::string none;
    if (!controller_ || state_ < 0) {
        return none;
    }
    return controller_->states[static_cast<std::size_t>(state_)].name;
}

// Null when no state is active or the state has no valid clip. The pointer leads into the
// controller and lives only as long as that does.
const AnimationClip* Animator::CurrentClip() const {
    if (!controller_ || state_ < 0) {
        return nullptr;
    }
    const int clip = controller_->states[static_cast<std::size_t>(state_)].clip;
    if (clip < 0 || clip >= static_cast<int>(controller_->clips.size())) {
        return nullptr;
    }
    return &controller_->clips[static_cast<std::size_t>(clip)];
}

float Animator::CurrentLength() const {
    const AnimationClip* clip = CurrentClip();
    // A state without a clip counts as one second long, the same length StateRate assumes.
    return clip != nullptr ? clip->length : 1.0f;
}

// The caller must have a controller and a valid state number. A state without a clip counts as
// looping.
bool Animator::Looping(int state) const {
    const int clip = controller_->states[static_cast<std::size_t>(state)].clip;
    if (clip < 0 || clip >= static_cast<int>(controller_->clips.size())) {
        return true;
    }
    return controller_->clips[static_cast<std::size_t>(clip)].loop;
}

float Animator::Phase() const {
    if (state_ < 0) {
        return 0.0f;
    }
    if (!Looping(state_)) {
        return static_cast<float>(std::min(time_, 1.0));
    }
    // A looping state at 2.25 passes gives 0.25, and one at exactly 2 gives 0.
    return static_cast<float>(time_ - std::floor(time_));
}

float Animator::StateTime() const {
    // Counts all passes, not just the current one: 2.5 passes of a 0.8 second clip give 2 seconds.
    return static_cast<float>(time_) * CurrentLength();
}

float Animator::PreviousPhase() const {
    if (previousState_ < 0) {
        return 0.0f;
    }
    if (!Looping(previousState_)) {
        // The limit is needed because Step lets the outgoing time run past 1 even for a clip that
        // does not loop.
        return static_cast<float>(std::min(previousTime_, 1.0));
    }
    return static_cast<float>(previousTime_ - std::floor(previousTime_));
}

float Animator::BlendWeight() const {
    if (previousState_ < 0 || blendDuration_ <= 0.0f) {
        return 1.0f;
    }
    // Share of the current state in the blend: 0.1 seconds into a 0.4 second blend gives 0.25.
    // Without a blend it is 1.
    return std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
}

// ---- playback ---------------------------------------------------------------------

void Animator::Play(std::string_view stateName, float normalisedTime) {
    const int s = controller_ ? controller_->FindState(stateName) : -1;
    if (s < 0) {
        LogError("Animator on '" + name() + "': state '" + std::string(stateName) +
                 "' does not exist");
        return;
    }
    // A zero blend drops any outgoing state, so the change is immediate. A negative start becomes
    // 0, while one above 1 is kept.
    EnterState(s, std::max(0.0f, normalisedTime), 0.0f);
}

void Animator::EnterState(int state, double normalisedTime, float blendDuration) {
    if (blendDuration > 0.0f && state_ >= 0) {
        // Only one outgoing state is kept. A transition taken during a blend makes the current
        // state the outgoing one and drops the older one at once.
        previousState_ = state_;
        previousTime_ = time_;
        blendElapsed_ = 0.0f;
        blendDuration_ = blendDuration;
    } else {
        previousState_ = -1;
    }
    state_ = state;
    // Both are set together so ExitTimeReached does not see a jump from the old state's time to
    // the new one.
    time_ = lastFrom_ = normalisedTime;
    ++stateSerial_;
}

float Animator::StateRate(int state) const {
    const AnimatorState& s = controller_->states[static_cast<std::size_t>(state)];
    float rate = s.speed;
    if (s.speedParameter >= 0 && s.speedParameter < static_cast<int>(values_.size())) {
        rate *= values_[static_cast<std::size_t>(s.speedParameter)];
    }
    float length = 1.0f;
    if (s.clip >= 0 && s.clip < static_cast<int>(controller_->clips.size())) {
        length = controller_->clips[static_cast<std::size_t>(s.clip)].length;
    }
    // The result is passes per second: speed 2 on a 0.5 second clip gives 4. A zero, negative or
    // NaN rate gives 0, so a state never plays backwards.
    return rate > 0.0f ? rate / length : 0.0f;
}

void Animator::Update() {
    Step(updateMode_ == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime()
                                                         : Time::DeltaTime());
}

void Animator::Step(float dt) {
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!controller_ || state_ < 0 || !(dt > 0.0f)) {
        return;
    }
    // Transitions are judged on the time reached by the previous step, and a state entered here
    // already advances in this one. At most one is taken per step.
    TryTransitions();

    const double playDt = static_cast<double>(dt) * speed_;
    auto advance = [&](int state) {
        const double passes = playDt * StateRate(state);
        // The comparison turns NaN into 0, and the cap brings an infinite count, as from a
        // zero-length clip, down to a finite one.
        return passes > 0.0 ? std::min(passes, kMaxStepPasses) : 0.0;
    };
    if (previousState_ >= 0) {
        if (Looping(previousState_)) {
            previousTime_ = Rebased(previousTime_);
        }
        previousTime_ += advance(previousState_);
        // The blend runs on the same scaled time as the clips, so a speed_ of 0 freezes it too.
        blendElapsed_ += static_cast<float>(playDt);
        if (blendElapsed_ >= blendDuration_) {
            previousState_ = -1;
        }
    }

    if (Looping(state_) && time_ >= kRebasePasses) {
        // Same whole number off both, so passes crossed since lastFrom_ still count.
        const double base = std::floor(time_);
        time_ -= base;
        lastFrom_ -= base;
    }
    const double from = time_;
    double to = from + advance(state_);
    if (!Looping(state_)) {
        // A one-shot stops at exactly 1: 0.9 plus 0.3 gives 1. The inner max keeps a state that
        // Play started at 1.5 from being pulled back.
        to = std::min(to, std::max(from, 1.0));
    }
    lastFrom_ = from;
    time_ = to;
    // Comes last, after the new times are stored, because a receiver may call Play and its values
    // must not be overwritten.
    FireEvents(from, to);
}

// All conditions must hold, so an empty list passes. An index outside the values fails the whole
// transition, which TryTransitions relies on when it indexes the parameters afterwards.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        if (c.parameter < 0 || c.parameter >= static_cast<int>(values_.size())) {
            return false;
        }
        const float v = values_[static_cast<std::size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::True:
                ok = v != 0.0f;
                break;
            case ConditionMode::False:
                ok = v == 0.0f;
                break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t) const {
    const double e = t.exitTime;
    if (!Looping(state_) || e >= 1.0) {
        // From 1 up, an exit time counts passes since entry, so 2.5 waits for two and a half
        // loops. The small margin absorbs rounding in the summed time.
        return time_ + 1e-9 >= e;
    }
    // A looping state meets an exit time below 1 late in every pass, or when the
    // last step jumped over that point.
    if (time_ - std::floor(time_) >= e) {
        return true;
    }
    // Compares how many times the point has been passed. With an exit time of 0.75 and a step from
    // 2.6 to 3.1, the floors are 1 and 2, so it was crossed although the phase is now only 0.1.
    return std::floor(time_ - e) > std::floor(lastFrom_ - e);
}

bool Animator::TryTransitions() {
    const auto& transitions = controller_->transitions;
    const int stateCount = static_cast<int>(controller_->states.size());
    // Transitions from any state are tried before those of the current state. Within each group
    // the list order decides, and the first that holds wins.
    for (int pass = 0; pass < 2; ++pass) {
        const bool anyState = pass == 0;
        for (const AnimatorTransition& t : transitions) {
            if (t.broken || t.to < 0 || t.to >= stateCount) {
                continue;
            }
            if (anyState) {
                // Without the self check, a condition that stays true would restart its target
                // state at every step.
                if (t.from != AnimatorTransition::kAnyState ||
                    (t.to == state_ && !t.canTransitionToSelf)) {
                    continue;
                }
            } else if (t.from != state_) {
                continue;
            }
            if ((t.hasExitTime && !ExitTimeReached(t)) || !ConditionsHold(t)) {
                continue;
            }
            // The triggers this transition tested are used up by it.
            for (const AnimatorCondition& c : t.conditions) {
                if (controller_->parameters[static_cast<std::size_t>(c.parameter)].type ==
                    AnimatorParameterType::Trigger) {
                    values_[static_cast<std::size_t>(c.parameter)] = 0.0f;
                }
            }
            EnterState(t.to, 0.0, t.duration);
            return true;
        }
    }
    return false;
}

void Animator::FireEvents(double from, double to) {
    const AnimationClip* clip = CurrentClip();
    if (clip == nullptr || clip->events.empty() || !(to > from)) {
        return;
    }
    // Receivers may destroy this object, change the state or swap the controller:
    // keep everything we read alive and stop as soon as the state is not ours.
    std::shared_ptr<const AnimatorController> controller = controller_;
    std::shared_ptr<Object> self = shared_from_this();
    std::shared_ptr<Object> owner =
        gameObject() != nullptr ? gameObject()->shared_from_this() : nullptr;
    // Comparing serials rather than state numbers also catches a receiver that restarts the same
    // state.
    const std::uint32_t serial = stateSerial_;
    auto interrupted = [&] { return !IsAlive() || serial != stateSerial_; };

    if (!clip->loop) {
        for (const AnimationEvent& e : clip->events) {
            const double t = e.time;
            // The range includes from and excludes to, so an event on the border of two steps
            // fires once, in the later one. A one-shot has no later step after reaching 1, so the
            // step that gets there also fires the events at the end.
            if (t >= from && (t < to || (to >= 1.0 && from < 1.0))) {
                Dispatch(e.method);
                if (interrupted()) {
                    return;
                }
            }
        }
        return;
    }

    const long long last = static_cast<long long>(std::floor(to));
    long long pass = static_cast<long long>(std::floor(from));
    // Keeps the newest passes: a step from 0 to 1000 starts at pass 744.
    pass = std::max(pass, last - kMaxPassesPerStep);
    // Going pass by pass keeps events of different loops in order. From 1.8 to 3.2, passes 1 to 3
    // are visited and an event at 0.5 fires once, at 2.5.
    for (; pass <= last; ++pass) {
        for (const AnimationEvent& e : clip->events) {
            const double t = static_cast<double>(pass) + e.time;
            if (t >= from && t < to) {
                Dispatch(e.method);
                if (interrupted()) {
                    return;
                }
            }
        }
    }
}

void Animator::Dispatch(const std::string& method) {
    GameObject* go = gameObject();
    if (go == nullptr || !go->IsAlive()) {
        return;
    }
    const auto& components = go->Components();
    // The size is read again on each turn because a receiver may change the list during its call.
    for (std::size_t i = 0; i < components.size(); ++i) {
        // A receiver may remove components; hold this one while it runs.
        std::shared_ptr<Component> c = components[i];
        if (!c->IsAlive() || !c->enabled()) {
            continue;
        }
        if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c.get())) {
            receiver->OnAnimationEvent(method);
            // Only the loss of this animator stops the round. After a mere state change the
            // remaining components still get this event, and FireEvents then drops the later ones.
            if (!IsAlive()) {
                return;
            }
        }
    }
}

}  // namespace engine
