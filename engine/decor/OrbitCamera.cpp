/*
 * Holds an orbit as target, yaw, pitch and distance, and derives the object's position and
 * rotation from them. LateUpdate reads the input and passes drags to Orbit and wheel or pinch
 * factors to Zoom; both end in Apply, which limits the values before placing the object. A field
 * written directly from outside shows only at the next Apply.
 */
#include "engine/decor/OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Transform.h"

namespace engine {

void OrbitCamera::Orbit(float dxDp, float dyDp) {
    if (!std::isfinite(dxDp) || !std::isfinite(dyDp)) {
        return;
    }
    yaw += dxDp * degreesPerDp;
    pitch -= dyDp * degreesPerDp;
    Apply();
}

void OrbitCamera::Zoom(float factor) {
    // Written as a negated comparison so that NaN is refused along with zero and negative factors.
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        return;
    }
    distance *= factor;
    Apply();
}

void OrbitCamera::Frame(const Vec3& lookAt, float yawDegrees, float pitchDegrees, float dist) {
    target = lookAt;
    yaw = yawDegrees;
    pitch = pitchDegrees;
    distance = dist;
    Apply();
}

void OrbitCamera::Apply() {
    yaw = std::remainder(yaw, 360.0f);
    // Sorted first because std::clamp is undefined when its lower bound exceeds the upper one.
    const float lo = std::min(minPitch, maxPitch), hi = std::max(minPitch, maxPitch);
    pitch = std::clamp(std::isfinite(pitch) ? pitch : lo, lo, hi);
    const float near = std::max(0.01f, std::min(minDistance, maxDistance));
    const float far = std::max(near, std::max(minDistance, maxDistance));
    distance = std::clamp(std::isfinite(distance) ? distance : far, near, far);
    const Quat rot = QuatFromEuler({pitch, yaw, 0.0f});
    transform()->SetPosition(target - rot * kForward * distance);
    transform()->SetRotation(rot);
}

void OrbitCamera::Start() {
    Apply();
}

void OrbitCamera::LateUpdate() {
    ReadInput();
}

void OrbitCamera::ReadInput() {
    Input& in = Input::Current();
    const float perDp = 1.0f / in.pixelsPerDp();
    if (in.scrollDelta() != 0.0f) {
        Zoom(std::pow(zoomPerNotch, in.scrollDelta()));
    }
    const auto& touches = in.touches();
    // Lifting one finger of a pinch leaves `finger_` at -1, so the other cannot orbit until a new
    // touch begins.
    if (touches.size() >= 2) {
        // The first two fingers pinch; the drag stops while they do.
        finger_ = -1;
        const float span = glm::length(touches[0].position - touches[1].position) * perDp;
        // The first pinch frame only records the span; after that, fingers spreading from 100 to
        // 200 give a factor of 0.5 and halve the distance.
        if (pinchSpan_ > 0.0f && span > 1.0f) {
            Zoom(pinchSpan_ / span);
        }
        pinchSpan_ = span;
        return;
    }
    pinchSpan_ = 0.0f;
    if (touches.empty()) {
        finger_ = -1;
        return;
    }
    const Touch& t = touches[0];
    if (t.phase == TouchPhase::Began) {
        finger_ = in.IsPointerOverUi(t.fingerId) ? -1 : t.fingerId;
        return;
    }
    if (t.fingerId != finger_) {
        return;
    }
    if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Ended) {
        Orbit(t.deltaPosition.x * perDp, t.deltaPosition.y * perDp);
    }
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        finger_ = -1;
    }
}

}  // namespace engine
