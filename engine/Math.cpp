/*
 * Converts between quaternions and Euler angles in degrees, and builds a rotation that looks along
 * a direction. Both conversions share one order, roll about z, then x, then y, so changing one
 * means changing the other.
 */
#include "engine/Math.h"

#include <cmath>

namespace engine {
namespace {

float Wrap360(float degrees) {
    // -90 becomes 270, and 450 becomes 90.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) {
        r += 360.0f;
    }
    // fmod of a tiny negative number can land on exactly 360.
    return r >= 360.0f ? 0.0f : r;
}

}  // namespace

Quat QuatIdentity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

Quat QuatFromEuler(const Vec3& e) {
    const Quat qx = glm::angleAxis(glm::radians(e.x), kRight);
    const Quat qy = glm::angleAxis(glm::radians(e.y), kUp);
    const Quat qz = glm::angleAxis(glm::radians(e.z), kForward);
    return qy * qx * qz;
}

Vec3 EulerFromQuat(const Quat& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float r12 = m[2][1];
    // Rounding can push the value just past 1, where asin gives NaN.
    const float sx = glm::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    // Beyond about 89.2 degrees of pitch, both arguments of these atan2 calls come near zero.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold roll into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) {
        return QuatIdentity();
    }
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // With `up` along the view direction the cross product vanishes, so an axis not parallel
        // to it stands in.
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
