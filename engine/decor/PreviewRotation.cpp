#include "engine/decor/PreviewRotation.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {

void PreviewRotation::Step(float dt, bool interacting) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        return;
    }
    if (!started_) {
        Start();
    }
    if (interacting) {
        idle_ = 0.0f;
    } else {
        idle_ += dt;
    }
    const float into = idle_ - idleDelay;
    const float ease =
        easeIn > 0.0f ? std::clamp(into / easeIn, 0.0f, 1.0f) : (into > 0.0f ? 1.0f : 0.0f);
    if (mode == Mode::Turn) {
        // Only the part of the step past the delay turns.
        const float moving = std::min(dt, std::max(into, 0.0f));
        if (ease > 0.0f) {
            angle_ = std::fmod(angle_ + degreesPerSecond * ease * moving, 360.0f);
        }
    } else if (ease > 0.0f) {
        phase_ += dt;
        const float period = std::max(swayPeriod, 0.1f);
        phase_ = std::fmod(phase_, period);
        angle_ = ease * swayAngle * std::sin(phase_ / period * 2.0f * glm::pi<float>());
    } else {
        // Back to rest with the swing where it is; the next sway starts from there.
        angle_ *= std::exp(-8.0f * dt);
        if (std::abs(angle_) < 0.01f) {
            angle_ = 0.0f;
            phase_ = 0.0f;
        }
    }
    Apply();
}

void PreviewRotation::Start() {
    if (started_) {
        return;
    }
    started_ = true;
    rest_ = transform()->localRotation();
}

void PreviewRotation::Update() {
    const bool interacting = busy ? busy() : Input::Current().touchCount() > 0;
    Step(Time::UnscaledDeltaTime(), interacting);
}

void PreviewRotation::Apply() {
    // About the parent's up, so a tilted rest pose turns like a plate on a stand.
    transform()->SetLocalRotation(QuatFromEuler({0.0f, angle_, 0.0f}) * rest_);
}

}  // namespace engine
