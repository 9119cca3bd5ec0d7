#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

// Implemented by components that answer animation events. An animator calls it on
// the enabled components of its own object, with the method name the clip carries.
class AnimationEventReceiver {
public:
    virtual void OnAnimationEvent(const std::string& method) = 0;

protected:
    ~AnimationEventReceiver() = default;
};

enum class AnimatorUpdateMode : std::uint8_t { Normal, UnscaledTime };

// Plays an AnimatorController: holds the parameter values, steps the current state
// each update by delta x speed x state speed, follows transitions and fires the
// clips' events. It draws nothing; the renderer reads the pose (state and phase).
class Animator : public Component {
public:
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Unknown names (or a parameter of another kind) log an error and do nothing.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition that tests it fires, or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Playback speed; negative values count as 0.
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed < 0.0f ? 0.0f : speed; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

    // Jumps to a state at once, without blending and without consulting transitions.
    void Play(std::string_view stateName, float normalisedTime = 0.0f);
    // Parameters back to their defaults and the default state from its start.
    void Rebind();

    // The pose. Empty name and -1 index when there is no controller.
    const std::string& CurrentState() const;
    int CurrentStateIndex() const { return state_; }
    bool IsInState(std::string_view stateName) const { return CurrentState() == stateName; }
    const AnimationClip* CurrentClip() const;
    // Position within the current pass, 0..1; a finished non-looping clip holds 1.
    float Phase() const;
    // Passes played in this state, counting loops (1.5 = halfway through the second).
    double NormalizedTime() const { return time_; }
    // Clip seconds played in this state, counting loops.
    float StateTime() const;
    // Seconds of the current clip at playback speed 1 (1 without a clip).
    float CurrentLength() const;

    // While a transition blends: the state left and its phase; BlendWeight() is the
    // weight of the current state and reaches 1 when the blend is over.
    int PreviousStateIndex() const { return previousState_; }
    float PreviousPhase() const;
    float BlendWeight() const;

    void Update() override;

private:
    void Step(float dt);
    bool TryTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t) const;
    void EnterState(int state, double normalisedTime, float blendDuration);
    float StateRate(int state) const;
    bool Looping(int state) const;
    // Fires the events of the current state passed while its time went from `from`
    // to `to`; stops early when a receiver changes the state or destroys us.
    void FireEvents(double from, double to);
    void Dispatch(const std::string& method);

    int Param(std::string_view name, AnimatorParameterType type, bool quiet = false) const;
    void ReportMissing(std::string_view name, AnimatorParameterType type) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;
    float speed_ = 1.0f;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;

    int state_ = -1;
    double time_ = 0.0;
    double lastFrom_ = 0.0;
    // Bumped by every change of state so event firing can tell it was interrupted.
    std::uint32_t stateSerial_ = 0;

    int previousState_ = -1;
    double previousTime_ = 0.0;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
};

}  // namespace engine
