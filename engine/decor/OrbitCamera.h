#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Turns its object (a camera) around a target point: a drag of one finger or the
// mouse orbits, the wheel or a pinch of two fingers zooms. Pitch and distance stay
// within their limits; yaw goes all the way round. A finger that starts on an
// interface element does not orbit.
class OrbitCamera : public Component {
public:
    Vec3 target{0.0f};
    // Degrees: yaw about the world's up (0 looks along +z), pitch down from level.
    float yaw = 0.0f;
    float pitch = 20.0f;
    float distance = 5.0f;
    float minPitch = -10.0f;
    float maxPitch = 80.0f;
    float minDistance = 1.0f;
    float maxDistance = 20.0f;
    // Degrees per device-independent pixel of drag.
    float degreesPerDp = 0.3f;
    // Distance factor per wheel notch towards the target.
    float zoomPerNotch = 0.88f;

    // A drag of (dx, dy) device-independent pixels: right turns the view to the
    // right round the target, up tilts it to look from lower down.
    void Orbit(float dxDp, float dyDp);
    // Distance times `factor` (below 1 comes closer), within the limits.
    void Zoom(float factor);
    // Sets the angles and distance at once, within the limits.
    void Frame(const Vec3& lookAt, float yawDegrees, float pitchDegrees, float dist);
    // Keeps the angles and distance within the limits and places the object.
    void Apply();

    void Start() override;
    void LateUpdate() override;

private:
    void ReadInput();

    int finger_ = -1;
    // Distance between the two fingers of a pinch when last seen; 0 without one.
    float pinchSpan_ = 0.0f;
};

}  // namespace engine
