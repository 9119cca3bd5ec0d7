/*
 * Checks how a camera maps between world, viewport and screen space, and which camera counts as
 * the main one. A test places a camera through MakeCamera, projects points whose answers follow
 * from its pose and field of view, and compares them or sends them back. In the projected results
 * z is the depth in front of the camera. Screen size is shared static state, so the fixture
 * restores the default after a test; later tests count on 1080x1920.
 */
#include "engine/Camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "support/VecMatchers.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Screen;
using engine::Vec3;

class CameraTest : public ::testing::Test {
protected:
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

    Camera* MakeCamera(const Vec3& position, const Vec3& euler, const char* tag = "MainCamera") {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag(tag);
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }

    engine::Runtime rt_;
};

TEST_F(CameraTest, PointStraightAheadIsTheScreenCentre) {
    Camera* cam = MakeCamera(Vec3(1, 2, 3), Vec3(20, 30, 0));
    const Vec3 ahead = cam->transform()->position() + cam->transform()->forward() * 10.0f;
    // Half of the default 1080x1920 is (540, 960), and ten units along the forward come back as
    // depth 10 whatever the pose.
    ExpectVecNear(Vec3(540, 960, 10), cam->WorldToScreenPoint(ahead), 1e-2f);
    ExpectVecNear(Vec3(0.5f, 0.5f, 10), cam->WorldToViewportPoint(ahead), 1e-5f);
}

TEST_F(CameraTest, ScreenAxesFollowTheWorldConventions) {
    Screen::SetSize(1000, 500);
    Camera* cam = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    cam->SetFieldOfView(90.0f);  // at depth 1 the view spans y in [-1, 1] and x in [-2, 2]
    // The half height at depth 1 is tan(45 degrees) = 1 and the 2:1 aspect makes the half width 2,
    // so this is the top right corner.
    ExpectVecNear(Vec3(1000, 500, 1), cam->WorldToScreenPoint(Vec3(2, 1, 1)), 1e-3f);
    // The extents grow with depth, to 8 by 4 here, so this is the bottom left corner, where pixel
    // coordinates start.
    ExpectVecNear(Vec3(0, 0, 4), cam->WorldToScreenPoint(Vec3(-8, -4, 4)), 1e-3f);
    ExpectVecNear(Vec3(0.75f, 0.5f, 2), cam->WorldToViewportPoint(Vec3(2, 0, 2)), 1e-5f);

    // Yawed +90 the camera looks along +x and its right is -z.
    cam->transform()->SetEulerAngles(Vec3(0, 90, 0));
    // With a half width of 20 at depth 10, z = -3 lands at 0.5 + 3 / 40 = 0.575.
    EXPECT_GT(cam->WorldToViewportPoint(Vec3(10, 0, -3)).x, 0.5f);
    EXPECT_NEAR(cam->WorldToViewportPoint(Vec3(10, 0, -3)).z, 10.0f, 1e-4f);

    // Pitched down, the horizon ahead shows above the centre.
    cam->transform()->SetEulerAngles(Vec3(30, 0, 0));
    EXPECT_GT(cam->WorldToViewportPoint(Vec3(0, 0, 10)).y, 0.5f);
}

TEST_F(CameraTest, WorldScreenWorldRoundTrip) {
    Screen::SetSize(720, 1280);
    Camera* cam = MakeCamera(Vec3(-3, 8, -12), Vec3(35, -20, 5));
    cam->SetFieldOfView(50.0f);
    const Vec3 points[] = {{0, 0, 0}, {4, 1, 6}, {-2, 3, -4}, {10, -1, 20}};
    for (const Vec3& p : points) {
        const Vec3 screen = cam->WorldToScreenPoint(p);
        ASSERT_GT(screen.z, 0.0f);
        ExpectVecNear(p, cam->ScreenToWorldPoint(screen), 1e-3f);
        ExpectVecNear(p, cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), 1e-3f);
        ExpectVecNear(screen, cam->ViewportToScreenPoint(cam->WorldToViewportPoint(p)), 1e-2f);
    }
    // The depth is measured along the forward, not as a straight-line distance.
    const Vec3 offAxis = cam->ScreenToWorldPoint(Vec3(0, 0, 5));
    // In a straight line this corner is about 5.67 away; projected on the forward it is 5.
    EXPECT_NEAR(glm::dot(offAxis - cam->transform()->position(), cam->transform()->forward()), 5.0f,
                1e-4f);
}

TEST_F(CameraTest, ScreenPointToRay) {
    Camera* cam = MakeCamera(Vec3(2, 5, -1), Vec3(15, 40, 0));
    const engine::Ray centre = cam->ScreenPointToRay(Vec3(540, 960, 0));
    ExpectVecNear(cam->transform()->forward(), centre.direction, 1e-5f);
    // The ray starts 0.3 ahead of the camera, not at its position.
    ExpectVecNear(cam->transform()->position() + cam->transform()->forward() * 0.3f, centre.origin,
                  1e-5f);

    const engine::Ray corner = cam->ScreenPointToRay(Vec3(0, 1920, 0));
    EXPECT_NEAR(glm::length(corner.direction), 1.0f, 1e-5f);
    const Vec3 target = cam->ScreenToWorldPoint(Vec3(0, 1920, 7));
    const Vec3 toTarget = target - corner.origin;
    ExpectVecNear(glm::normalize(toTarget), corner.direction, 1e-5f);
    // GetPoint takes a distance along the unit direction, so it gets the length to the target and
    // not the depth of 7.
    ExpectVecNear(target, corner.GetPoint(glm::length(toTarget)), 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* untagged = MakeCamera(Vec3(0.0f), Vec3(0.0f), "Untagged");
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* disabled = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    disabled->SetEnabled(false);
    Camera* hidden = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    hidden->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* main = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    Camera* second = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    EXPECT_EQ(Camera::Main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    // Hidden was made before second, so it takes precedence again once active; main is still
    // disabled.
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::Main(), hidden);
    (void)untagged;
}

TEST_F(CameraTest, MainFollowsCamerasComingAndGoing) {
    Camera* first = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    Camera* second = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    EXPECT_EQ(Camera::Main(), first);
    // Destroyed now, or at the end of the frame: gone either way.
    rt_.DestroyImmediate(first->gameObject());
    EXPECT_EQ(Camera::Main(), second);
    engine::Destroy(second);
    // Destroy only marks the camera; the tick ends the frame and removes it.
    rt_.Tick(0.02f);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* third = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    EXPECT_EQ(Camera::Main(), third);
    // A scene switch takes its cameras with it.
    rt_.RegisterScene("Empty", [](engine::Scene&) {});
    rt_.LoadSceneNow("Empty");
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
    Camera* cam = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
    Screen::SetSize(1920, 1080);
    EXPECT_FLOAT_EQ(cam->aspect(), 1920.0f / 1080.0f);
    EXPECT_EQ(cam->pixelWidth(), 1920);
    Screen::SetSize(0, -4);  // a minimised window
    // Sizes below 1 are raised to 1, which keeps the aspect's divisor above zero.
    EXPECT_EQ(Screen::Width(), 1);
    EXPECT_EQ(Screen::Height(), 1);
}

}  // namespace
