/*
 * Keeps the list of enabled mirrors and supplies the maths for drawing one. The result of
 * WorldPlane fits MirrorMatrix as it is, whereas ClipNearToPlane needs its plane brought into
 * camera space first.
 */
#include "engine/decor/PlanarReflection.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"

namespace engine {

namespace {
std::vector<Ref<PlanarReflection>>& Registry() {
    static std::vector<Ref<PlanarReflection>> active;
    return active;
}

float Sign(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}
}  // namespace

Vec4 PlanarReflection::WorldPlane() const {
    const Transform* t = transform();
    Vec3 n = t->up();
    const float len = glm::length(n);
    n = len > 1e-6f ? n / len : kUp;
    const Vec3 p = t->TransformPoint({0.0f, localHeight, 0.0f});
    return {n, -glm::dot(n, p)};
}

const std::vector<Ref<PlanarReflection>>& PlanarReflection::Active() {
    return Registry();
}

Mat4 PlanarReflection::MirrorMatrix(const Vec4& plane) {
    const Vec3 n(plane);
    const float d = plane.w;
    Mat4 m(1.0f);
    // Column-major: m[col][row] = delta(row, col) - 2 n[row] n[col]; translation -2 d n.
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            // For the plane y = 2, given as (0, 1, 0, -2), the y scale becomes -1 and the y
            // translation 4, so a point at height 3 lands at height 1.
            m[c][r] = (r == c ? 1.0f : 0.0f) - 2.0f * n[r] * n[c];
        }
        m[3][c] = -2.0f * d * n[c];
    }
    return m;
}

Mat4 PlanarReflection::ClipNearToPlane(const Mat4& proj, const Vec4& viewPlane) {
    // The frustum's corner farthest on the plane's inner side, in camera space,
    // stays on the far plane; the near plane becomes the clip plane.
    const Mat4 inv = glm::inverse(proj);
    const Vec4 clipPlane = glm::transpose(inv) * viewPlane;
    const Vec4 corner = inv * Vec4(Sign(clipPlane.x), Sign(clipPlane.y), 1.0f, 1.0f);
    const Vec4 row3{proj[0][3], proj[1][3], proj[2][3], proj[3][3]};
    const float denom = glm::dot(viewPlane, corner);
    if (std::abs(denom) < 1e-12f) {
        return proj;
    }
    // This scale makes the new depth row give z = w at `corner`, which is the far plane, while
    // points on the clip plane get z = -w, the near plane when clip depth runs from -w to w.
    const float a = 2.0f * glm::dot(row3, corner) / denom;
    Mat4 m = proj;
    for (int c = 0; c < 4; ++c) {
        m[c][2] = a * viewPlane[c] - row3[c];
    }
    return m;
}

void PlanarReflection::OnEnable() {
    auto& list = Registry();
    // Dropping its own entry first keeps a reflection from being listed twice and moves it to the
    // end when enabled again.
    std::erase_if(list, [this](const Ref<PlanarReflection>& r) { return !r || r.Get() == this; });
    list.emplace_back(this);
}

void PlanarReflection::OnDisable() {
    std::erase_if(Registry(),
                  [this](const Ref<PlanarReflection>& r) { return !r || r.Get() == this; });
}

}  // namespace engine
