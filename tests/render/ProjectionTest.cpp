/*
 * Checks the matrices handed to GL against the engine camera's own idea of where things land.
 * World points go through projection times view, the divide by w and the viewport mapping, and the
 * pixel must match the one the camera reports. Further tests pin the depth range, the pixel-space
 * matrix for flat drawing, and the planes taken from a view-projection matrix to cull spheres. The
 * screen size is shared between tests, so the fixture puts it back after each one.
 */
#include "render/Projection.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"

namespace {

using engine::Vec3;
using engine::Vec4;

class ProjectionTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }
    engine::Runtime rt_;
};

// Where the GL pipeline puts a world point, in screen pixels, and its NDC depth.
Vec3 GlPixel(const engine::Camera& cam, const Vec3& world, int w, int h) {
    // The aspect comes from the w and h passed in, not from the screen, so the caller must set the
    // screen to the same size for the two results to be comparable.
    const engine::Transform* t = cam.transform();
    const engine::Mat4 vp =
        render::PerspectiveMatrix(cam.fieldOfView(), static_cast<float>(w) / static_cast<float>(h),
                                  cam.nearClipPlane(), cam.farClipPlane()) *
        render::ViewMatrix(t->position(), t->rotation());
    const Vec4 clip = vp * Vec4(world, 1.0f);
    const Vec3 ndc = Vec3(clip) / clip.w;
    // NDC runs from -1 to 1, so on a 540 wide screen x = 0 lands on pixel 270 and x = 1 on 540.
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(w),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(h), ndc.z};
}

TEST_F(ProjectionTest, LandsOnTheEnginesPixelForTurnedCamerasAndAspects) {
    struct Case {
        Vec3 position, euler;
        float fov;
        int w, h;
    };
    const Case cases[] = {{{0, 2.8f, -7}, {12, 0, 0}, 50, 540, 960},
                          {{3, 1, 5}, {-20, 135, 10}, 70, 1920, 1080},
                          {{-4, 6, 20}, {35, -60, 0}, 30, 1080, 1920}};
    const Vec3 points[] = {{0, 0, 0}, {2.5f, 1, 8}, {-3, 0.2f, 30}, {1, 4, 12}};
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.w, c.h);
        engine::GameObject* go = engine::GameObject::Create("Cam");
        go->transform()->SetPosition(c.position);
        go->transform()->SetEulerAngles(c.euler);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->SetFieldOfView(c.fov);
        for (const Vec3& p : points) {
            // A point behind the camera has a negative w, and the divide would mirror it onto the
            // screen. The second camera faces away from (-3, 0.2, 30), for one, so that pair is
            // skipped.
            if (cam->WorldToCameraPoint(p).z <= cam->nearClipPlane()) {
                continue;
            }
            const Vec3 expected = cam->WorldToScreenPoint(p);
            const Vec3 got = GlPixel(*cam, p, c.w, c.h);
            EXPECT_NEAR(expected.x, got.x, 0.05f) << "fov " << c.fov;
            EXPECT_NEAR(expected.y, got.y, 0.05f) << "fov " << c.fov;
        }
    }
}

TEST_F(ProjectionTest, DepthRunsFromNearToFarAndGrowsAway) {
    const engine::Mat4 p = render::PerspectiveMatrix(60, 1, 0.5f, 100);
    auto depth = [&](float z) {
        const Vec4 c = p * Vec4(0, 0, z, 1);
        return c.z / c.w;
    };
    EXPECT_NEAR(depth(0.5f), -1.0f, 1e-4f);
    EXPECT_NEAR(depth(100.0f), 1.0f, 1e-4f);
    EXPECT_LT(depth(5.0f), depth(6.0f));
    // Behind the camera the point is clipped (w < 0).
    EXPECT_LT((p * Vec4(0, 0, -3, 1)).w, 0.0f);
}

TEST(PixelOrtho, MapsScreenCornersToClipCorners) {
    const engine::Mat4 m = render::PixelOrthoMatrix(540, 960);
    const Vec4 lo = m * Vec4(0, 0, 0, 1), hi = m * Vec4(540, 960, 0, 1);
    EXPECT_NEAR(lo.x, -1.0f, 1e-5f);
    EXPECT_NEAR(lo.y, -1.0f, 1e-5f);
    EXPECT_NEAR(hi.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hi.y, 1.0f, 1e-5f);
}

}  // namespace

namespace {

// A square 90 degree view from the origin along +z, near 1, far 100: the side
// planes are x = +-z and y = +-z.
TEST(ViewPlanes, KeepWhatTheCameraSeesAndDropTheRest) {
    const engine::Mat4 vp = render::PerspectiveMatrix(90.0f, 1.0f, 1.0f, 100.0f) *
                            render::ViewMatrix(engine::Vec3(0.0f), engine::QuatIdentity());
    // The matrix takes world points, so the planes are in world space too and sphere centres need
    // no transform first.
    engine::Vec4 planes[6];
    render::ViewPlanes(vp, planes);
    struct Case {
        const char* what;
        engine::Vec3 center;
        float radius;
        bool seen;
    };
    // A sphere is dropped only when its centre lies further outside a plane than its radius. At
    // (12, 0, 10) the centre is 2 past x = z, or 1.41 along the normal, more than the radius of 1.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, 1.0f, true},
        {"behind the camera", {0, 0, -5}, 1.0f, false},
        {"behind but big enough to reach the near plane", {0, 0, -1}, 2.5f, true},
        {"far out to the right", {20, 0, 10}, 1.0f, false},
        // 0.5 m past the plane x = z, which is 0.35 m away along its normal.
        {"just past the right edge, touching it", {10.5f, 0, 10}, 1.0f, true},
        {"past the right edge by more than its size", {12, 0, 10}, 1.0f, false},
        {"above the top edge", {0, 13, 10}, 1.0f, false},
        {"beyond the far plane", {0, 0, 101.5f}, 1.0f, false},
        {"straddling the far plane", {0, 0, 100.5f}, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(render::SphereInView(planes, c.center, c.radius), c.seen);
    }
}

}  // namespace
