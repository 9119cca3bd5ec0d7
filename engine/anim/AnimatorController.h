#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType : std::uint8_t { Float, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    // Bools and triggers read it as set when it is not zero.
    float defaultValue = 0.0f;
};

// Calls the method of that name on the animator's object when the clip passes `time`.
struct AnimationEvent {
    // Normalised over the clip, 0..1.
    float time = 0.0f;
    std::string method;
};

struct AnimationClip {
    std::string name;
    // Seconds at playback speed 1.
    float length = 1.0f;
    bool loop = true;
    std::vector<AnimationEvent> events;
};

struct AnimatorState {
    std::string name;
    // Index into the controller's clips; a state without a clip lasts one second.
    int clip = -1;
    float speed = 1.0f;
    // A float parameter multiplying the speed, or -1.
    int speedParameter = -1;
};

enum class ConditionMode : std::uint8_t {
    Greater,  // float above the threshold
    Less,     // float below the threshold
    True,     // bool set, or trigger set
    False,    // bool clear
};

struct AnimatorCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::True;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;

    int from = kAnyState;
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    // When set, the source state must also have played up to `exitTime` (normalised;
    // in a looping state below 1 it is met from that point of every pass).
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // Seconds over which the renderer blends from the old pose into the new one.
    float duration = 0.0f;
    // Only for any-state transitions: whether they may restart the state they lead to.
    bool canTransitionToSelf = false;
    // Set when the builder met a name it did not know; such a transition never fires.
    bool broken = false;
};

struct AnimatorController;

// Fills in the transition just added; names are checked against the controller.
class TransitionBuilder {
public:
    TransitionBuilder(AnimatorController& controller, int index)
        : controller_(&controller), index_(index) {}

    TransitionBuilder& WhenTrue(std::string_view boolOrTrigger);
    TransitionBuilder& WhenFalse(std::string_view boolName);
    TransitionBuilder& WhenGreater(std::string_view floatName, float threshold);
    TransitionBuilder& WhenLess(std::string_view floatName, float threshold);
    TransitionBuilder& ExitTime(float normalisedTime);
    TransitionBuilder& Duration(float seconds);
    TransitionBuilder& CanTransitionToSelf(bool allow);

    AnimatorTransition& transition();

private:
    TransitionBuilder& Add(std::string_view name, ConditionMode mode, float threshold);

    AnimatorController* controller_;
    int index_;
};

// An animation state graph shared by every animator that plays it. Built in code by
// content; the builders log an error for a name they do not know and leave that
// piece out, so a typo shows once at start-up instead of as a silent dead state.
struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    // Any-state transitions are tried before the current state's, each in order.
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    AnimatorController() = default;
    explicit AnimatorController(std::string controllerName) : name(std::move(controllerName)) {}

    int AddFloat(std::string paramName, float defaultValue = 0.0f);
    int AddBool(std::string paramName, bool defaultValue = false);
    int AddTrigger(std::string paramName);
    int AddClip(AnimationClip clip);
    // The first state added is the default one. `clipName` may be empty for a state
    // without motion; `speedParameter` names a float multiplying `speed`.
    int AddState(std::string stateName, std::string_view clipName, float speed = 1.0f,
                 std::string_view speedParameter = {});
    TransitionBuilder AddTransition(std::string_view from, std::string_view to);
    TransitionBuilder AddAnyStateTransition(std::string_view to);

    int FindParameter(std::string_view paramName) const;
    int FindState(std::string_view stateName) const;
    int FindClip(std::string_view clipName) const;

private:
    int AddParameter(std::string paramName, AnimatorParameterType type, float defaultValue);
    int AddTransitionIndex(int from, int to, bool broken);
};

}  // namespace engine
