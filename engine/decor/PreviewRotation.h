#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A slow turn of an object while nothing happens to it: after `idleDelay` seconds
// without interaction it eases into turning about its parent's up (Turn), or into
// looking gently from side to side (Sway). Any interaction stops it at once; a
// sway then eases back to the object's own rest angle. Runs on real time, so a
// paused game still shows it.
class PreviewRotation : public Component {
public:
    enum class Mode { Turn, Sway };

    Mode mode = Mode::Turn;
    // Turn: degrees per second. Sway: the peak angle either side, in degrees.
    float degreesPerSecond = 20.0f;
    float swayAngle = 25.0f;
    // Seconds of one sway, there and back.
    float swayPeriod = 6.0f;
    float idleDelay = 2.0f;
    // Seconds to reach full speed once idle.
    float easeIn = 0.6f;
    // Whether something is interacting now. Unset: a finger (or the mouse) on the
    // screen counts.
    std::function<bool()> busy;

    // Counts as interaction now: the idle wait starts again.
    void Interact() { idle_ = 0.0f; }
    // Seconds since the last interaction.
    float idleTime() const { return idle_; }
    bool turning() const { return idle_ > idleDelay; }
    // Degrees turned about the up axis, on top of the rest rotation.
    float angle() const { return angle_; }

    // One step of `dt` seconds; `interacting` as `busy` would answer.
    void Step(float dt, bool interacting);

    void Start() override;
    void Update() override;

private:
    void Apply();

    Quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
    bool started_ = false;
    float idle_ = 0.0f;
    float angle_ = 0.0f;
    // Sway: seconds into the swing.
    float phase_ = 0.0f;
};

}  // namespace engine
