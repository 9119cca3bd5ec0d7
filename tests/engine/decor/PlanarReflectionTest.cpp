#include "engine/decor/PlanarReflection.h"

#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "support/VecMatchers.h"

namespace {

using engine::Mat4;
using engine::PlanarReflection;
using engine::Vec3;
using engine::Vec4;

Vec3 Apply(const Mat4& m, const Vec3& p) {
    return Vec3(m * Vec4(p, 1.0f));
}

TEST(PlanarReflectionTest, TheSurfacePlaneFollowsItsObjectAndMirrorsPointsAcrossIt) {
    engine::Runtime rt;
    auto* go = engine::GameObject::Create("Ice");
    go->transform()->SetPosition({0.0f, -0.02f, 5.0f});
    go->transform()->SetLocalScale({6.0f, 0.04f, 100.0f});
    auto* ice = go->AddComponent<PlanarReflection>();
    ice->localHeight = 0.5f;  // the top of a unit cube
    const Vec4 plane = ice->WorldPlane();
    ExpectVecNear(Vec3(0.0f, 1.0f, 0.0f), Vec3(plane), 1e-5f);
    EXPECT_NEAR(plane.w, 0.0f, 1e-5f);

    const Mat4 mirror = PlanarReflection::MirrorMatrix(plane);
    ExpectVecNear(Vec3(1.0f, -2.0f, 3.0f), Apply(mirror, {1.0f, 2.0f, 3.0f}), 1e-5f);
    // A tilted plane through (0, 1, 0): points on it stay, others swap sides at
    // the same distance.
    const Vec3 n = glm::normalize(Vec3(1.0f, 1.0f, 0.0f));
    const Vec4 tilted{n, -glm::dot(n, Vec3(0.0f, 1.0f, 0.0f))};
    const Mat4 m = PlanarReflection::MirrorMatrix(tilted);
    ExpectVecNear(Vec3(0.0f, 1.0f, 0.0f), Apply(m, {0.0f, 1.0f, 0.0f}), 1e-5f);
    const Vec3 p{2.0f, 3.0f, -1.0f};
    const float before = glm::dot(n, p) + tilted.w;
    EXPECT_NEAR(glm::dot(n, Apply(m, p)) + tilted.w, -before, 1e-5f);
    // Twice is no mirror at all.
    ExpectVecNear(p, Apply(m * m, p), 1e-4f);
}

// The near plane moved onto the clip plane: what lies on it lands at the near
// depth, what lies beyond the cut is clipped away, and the view itself (x, y) is
// unchanged for points on the plane.
TEST(PlanarReflectionTest, TheClipPlaneCutsWhatLiesBelowIt) {
    const float t = std::tan(glm::radians(30.0f));
    Mat4 proj(0.0f);  // left-handed: the camera looks along +z
    proj[0][0] = 1.0f / t;
    proj[1][1] = 1.0f / t;
    proj[2][2] = (100.0f + 0.3f) / (100.0f - 0.3f);
    proj[2][3] = 1.0f;
    proj[3][2] = -2.0f * 100.0f * 0.3f / (100.0f - 0.3f);
    // Keep y > 1 in camera space: a mirrored camera sits under the surface it
    // looks up through, 1 m below it here.
    const Vec4 plane{0.0f, 1.0f, 0.0f, -1.0f};
    const Mat4 clipped = PlanarReflection::ClipNearToPlane(proj, plane);
    auto ndc = [](const Mat4& m, const Vec3& p) {
        const Vec4 c = m * Vec4(p, 1.0f);
        return Vec3(c) / c.w;
    };
    for (const Vec3& onPlane : {Vec3(0.0f, 1.0f, 5.0f), Vec3(0.5f, 1.0f, 12.0f)}) {
        EXPECT_NEAR(ndc(clipped, onPlane).z, -1.0f, 1e-3f);
        EXPECT_NEAR(ndc(clipped, onPlane).x, ndc(proj, onPlane).x, 1e-5f);
        EXPECT_NEAR(ndc(clipped, onPlane).y, ndc(proj, onPlane).y, 1e-5f);
    }
    EXPECT_LT(ndc(clipped, {0.0f, 0.8f, 5.0f}).z, -1.0f) << "below the cut: clipped";
    const float above = ndc(clipped, {0.0f, 3.0f, 10.0f}).z;
    EXPECT_GT(above, -1.0f);
    EXPECT_LE(above, 1.0f);
    // Along one line of sight nearer still shows nearer.
    EXPECT_LT(ndc(clipped, {0.0f, 2.4f, 8.0f}).z, above);
    EXPECT_GT(ndc(clipped, {0.0f, 2.4f, 8.0f}).z, -1.0f);
}

TEST(PlanarReflectionTest, OnlyEnabledReflectionsOnActiveObjectsAreListed) {
    engine::Runtime rt;
    auto* a = engine::GameObject::Create("A")->AddComponent<PlanarReflection>();
    auto* b = engine::GameObject::Create("B")->AddComponent<PlanarReflection>();
    auto listed = [] {
        int n = 0;
        for (const auto& r : PlanarReflection::Active()) {
            n += r ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(listed(), 2);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(PlanarReflection::Active().front().Get(), b);
    rt.DestroyImmediate(b->gameObject());
    EXPECT_EQ(listed(), 0);
}

}  // namespace
