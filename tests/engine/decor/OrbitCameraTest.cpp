#include "engine/decor/OrbitCamera.h"

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "support/VecMatchers.h"

namespace {

using engine::OrbitCamera;
using engine::Vec3;

class OrbitCameraTest : public ::testing::Test {
protected:
    OrbitCameraTest() {
        cam = engine::GameObject::Create("Camera")->AddComponent<OrbitCamera>();
        cam->minPitch = -10.0f;
        cam->maxPitch = 80.0f;
        cam->minDistance = 2.0f;
        cam->maxDistance = 10.0f;
        cam->degreesPerDp = 0.5f;
        cam->Frame(Vec3(1.0f, 0.5f, -2.0f), 0.0f, 20.0f, 5.0f);
        engine::Input::Current().SetTouchSlop(0.0f);
    }
    void Frame() { rt.Tick(1.0f / 60.0f); }
    float DistanceToTarget() const {
        return glm::length(cam->transform()->position() - cam->target);
    }

    engine::Runtime rt;
    OrbitCamera* cam = nullptr;
};

TEST_F(OrbitCameraTest, AlwaysLooksAtTheTargetFromItsDistance) {
    for (const auto& [dx, dy] : {std::pair{40.0f, 10.0f}, {-300.0f, -25.0f}, {720.0f, 60.0f}}) {
        cam->Orbit(dx, dy);
        const engine::Transform* t = cam->transform();
        ExpectVecNear(cam->target, t->position() + t->forward() * cam->distance, 1e-4f);
        EXPECT_NEAR(DistanceToTarget(), 5.0f, 1e-4f);
    }
    // Level and yaw 0: straight behind the target along -z.
    cam->Frame(Vec3(0.0f), 0.0f, 0.0f, 4.0f);
    ExpectVecNear(Vec3(0.0f, 0.0f, -4.0f), cam->transform()->position(), 1e-5f);
    // Pitched down, it sits above.
    cam->Frame(Vec3(0.0f), 0.0f, 45.0f, 4.0f);
    EXPECT_GT(cam->transform()->position().y, 2.8f);
}

TEST_F(OrbitCameraTest, PitchAndDistanceStayWithinTheirLimitsAndYawWraps) {
    struct Case {
        float dy, zoom;
        float pitch, distance;
    };
    // Each drag is 0.5 degrees per dp, downwards raising the pitch.
    const Case cases[] = {
        {-200.0f, 1.0f, 80.0f, 5.0f},  // dragged far down: stops looking straight down at 80
        {400.0f, 1.0f, -10.0f, 5.0f},  // far up: stops at -10
        {-20.0f, 0.1f, 0.0f, 2.0f},    // zoomed far in: held at the nearest
        {0.0f, 1000.0f, 0.0f, 10.0f},  // far out: held at the farthest
        {0.0f, 0.0f, 0.0f, 10.0f},     // a zero factor is refused
        {0.0f, -2.0f, 0.0f, 10.0f},    // and so is a negative one
    };
    for (const Case& c : cases) {
        cam->Orbit(0.0f, c.dy);
        cam->Zoom(c.zoom);
        EXPECT_NEAR(cam->pitch, c.pitch, 1e-4f) << c.dy << " " << c.zoom;
        EXPECT_NEAR(cam->distance, c.distance, 1e-4f) << c.dy << " " << c.zoom;
        EXPECT_NEAR(DistanceToTarget(), c.distance, 1e-3f);
    }
    cam->Orbit(900.0f, 0.0f);  // 450 degrees round: a quarter turn past a full one
    EXPECT_NEAR(cam->yaw, 90.0f, 1e-3f);
    cam->Orbit(-1440.0f, 0.0f);
    EXPECT_GE(cam->yaw, -180.0f);
    EXPECT_LE(cam->yaw, 180.0f);
}

TEST_F(OrbitCameraTest, ADragOrbitsAPinchAndTheWheelZoomAndAPressOnTheInterfaceDoesNothing) {
    engine::Input& in = engine::Input::Current();
    in.FingerDown(0, {100, 100});
    Frame();
    in.FingerMove(0, {140, 100});
    Frame();
    EXPECT_NEAR(cam->yaw, 20.0f, 1e-3f);
    in.FingerUp(0, {140, 100});
    Frame();
    Frame();

    in.Scroll(1.0f);
    Frame();
    EXPECT_NEAR(cam->distance, 5.0f * cam->zoomPerNotch, 1e-4f);

    // Fingers spread to twice their span: twice as close.
    const float before = cam->distance;
    in.FingerDown(1, {100, 100});
    in.FingerDown(2, {200, 100});
    Frame();
    in.FingerMove(1, {50, 100});
    in.FingerMove(2, {250, 100});
    Frame();
    EXPECT_NEAR(cam->distance, before * 0.5f, 1e-3f);
    EXPECT_NEAR(cam->yaw, 20.0f, 1e-3f);
    in.FingerUp(1, {50, 100});
    in.FingerUp(2, {250, 100});
    Frame();
    Frame();

    struct OverButtons : engine::PointerOverUi {
        bool IsPointerOverUi(int) const override { return true; }
    } buttons;
    in.SetPointerOverUi(&buttons);
    in.FingerDown(3, {100, 100});
    Frame();
    in.FingerMove(3, {300, 300});
    Frame();
    EXPECT_NEAR(cam->yaw, 20.0f, 1e-3f);
    in.ClearPointerOverUi(&buttons);
}

}  // namespace
