#include "render/Projection.h"

#include <cmath>

namespace render {

engine::Mat4 PerspectiveMatrix(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    const float t = std::tan(glm::radians(fovYDegrees) * 0.5f);
    engine::Mat4 m(0.0f);
    m[0][0] = 1.0f / (t * aspect);
    m[1][1] = 1.0f / t;
    // Left-handed: w is the distance in front (+z), not -z.
    m[2][2] = (farPlane + nearPlane) / (farPlane - nearPlane);
    m[2][3] = 1.0f;
    m[3][2] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    return m;
}

engine::Mat4 ViewMatrix(const engine::Vec3& position, const engine::Quat& rotation) {
    const engine::Mat4 inverseRotation = glm::mat4_cast(glm::inverse(rotation));
    return glm::translate(inverseRotation, -position);
}

engine::Mat4 PixelOrthoMatrix(float width, float height) {
    return glm::ortho(0.0f, width, 0.0f, height, -1.0f, 1.0f);
}

}  // namespace render
