#pragma once
// Vector types and the world conventions: left-handed, +y up, +z forward.
// Euler angles (x, y, z) in degrees apply roll about z, then pitch about x, then
// yaw about y: q = qy * qx * qz.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

Quat QuatFromEuler(const Vec3& eulerDegrees);
// Angles in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
Quat QuatIdentity();
// A rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);

}  // namespace engine
