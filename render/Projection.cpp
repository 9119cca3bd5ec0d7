/*
 * Builds the camera's matrices and turns a view-projection matrix into planes that spheres are
 * tested against, without any state.
 */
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
    // With near 1 and far 3 the two terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3
    // / 3 = 1.
    m[3][2] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    return m;
}

engine::Mat4 ViewMatrix(const engine::Vec3& position, const engine::Quat& rotation) {
    const engine::Mat4 inverseRotation = glm::mat4_cast(glm::inverse(rotation));
    // The translation acts first, bringing the camera to the origin before the world is turned.
    return glm::translate(inverseRotation, -position);
}

engine::Mat4 PixelOrthoMatrix(float width, float height) {
    return glm::ortho(0.0f, width, 0.0f, height, -1.0f, 1.0f);
}

void ViewPlanes(const engine::Mat4& m, engine::Vec4 (&planes)[6]) {
    using engine::Vec4;
    // Rows of the matrix; a clip-space point is inside when -w <= x, y, z <= w.
    const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const Vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const Vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    const Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        // A unit normal makes the plane's result a distance, which SphereInView can compare with a
        // radius.
        const float len = glm::length(engine::Vec3(raw[i]));
        planes[i] = len > 0.0f ? raw[i] / len : raw[i];
    }
}

bool SphereInView(const engine::Vec4 (&planes)[6], const engine::Vec3& center, float radius) {
    for (const engine::Vec4& p : planes) {
        // Rejects only a sphere wholly behind one plane; one just outside a corner of the view may
        // still pass.
        if (glm::dot(engine::Vec3(p), center) + p.w < -radius) {
            return false;
        }
    }
    return true;
}

}  // namespace render
