#include "gameplay/CameraFraming.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CameraFraming::Box;
using CameraFraming::View;
using engine::Vec3;

// A camera 10 m behind the origin looking along +z with a 60 degree view on a
// screen half as wide as tall: at depth d it sees 0.2887 d to each side.
View Straight() {
    View v;
    v.showPosition = {0.0f, 0.0f, -10.0f};
    v.fieldOfView = 60.0f;
    v.aspect = 0.5f;
    return v;
}

std::vector<Vec3> Row(float halfWidth) {
    return {{-halfWidth, 0.0f, 0.0f}, {halfWidth, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}};
}

TEST(CameraFramingTest, TheFramingDistanceIsTheLeastThatBringsEveryPointIn) {
    const Box box{0.03f, 0.97f, 0.1f, 0.9f};
    struct Case {
        const char* what;
        float halfWidth;
        // 0.47 of the width each side of the middle, 0.94 of the half the camera sees:
        // the depth must reach halfWidth / (0.94 * 0.2887), less the 10 m it already
        // stands back.
        float distance;
    };
    const Case cases[] = {
        {"already in view", 2.0f, 0.0f},
        {"a wide row", 5.0f, 5.0f / (0.94f * 0.57735f * 0.5f) - 10.0f},
        {"a very wide row", 9.0f, 9.0f / (0.94f * 0.57735f * 0.5f) - 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Vec3> points = Row(c.halfWidth);
        const float d = CameraFraming::ExtraPull(Straight(), 0.0f, points, box);
        EXPECT_NEAR(d, c.distance, 0.03f);
        EXPECT_TRUE(CameraFraming::Fits(Straight(), 0.0f, d, points, box));
        if (d > 0.05f) {
            EXPECT_FALSE(CameraFraming::Fits(Straight(), 0.0f, d - 0.05f, points, box));
        }
    }
    // A point behind the camera is never in view; a box that leaves out the middle
    // of the screen cannot be reached by stepping back.
    EXPECT_FALSE(CameraFraming::Fits(Straight(), 0.0f, 0.0f, {{0.0f, 0.0f, -11.0f}}, box));
    EXPECT_EQ(CameraFraming::ExtraPull(Straight(), 0.0f, Row(5.0f), {0.6f, 0.9f, 0.1f, 0.9f}),
              CameraFraming::kMaxExtraPull);
}

TEST(CameraFramingTest, ThePullDriftsAsTheRunFramingDoesAndTheFramingDistanceGoesStraightBack) {
    View v = Straight();
    // Turned to look along +x: straight back is -x.
    v.showAngles = {0.0f, 90.0f, 0.0f};
    v.showPosition = {-10.0f, 0.0f, 0.0f};
    const Vec3 back = CameraFraming::BackOffset(v, 3.0f);
    EXPECT_NEAR(back.x, -3.0f, 1e-5f);
    EXPECT_NEAR(back.y, 0.0f, 1e-5f);
    EXPECT_NEAR(back.z, 0.0f, 1e-5f);
    // Straight back, a point on the view's axis stays in the middle; the table's
    // pull moves the camera left and up as well, so the point drifts right and down.
    const Vec3 ahead{5.0f, 0.0f, 0.0f};
    const Vec3 still = CameraFraming::ViewportPoint(v, 0.0f, 4.0f, ahead);
    EXPECT_NEAR(still.x, 0.5f, 1e-5f);
    EXPECT_NEAR(still.y, 0.5f, 1e-5f);
    EXPECT_NEAR(still.z, 19.0f, 1e-4f);
    const Vec3 drifted = CameraFraming::ViewportPoint(v, 4.0f, 0.0f, ahead);
    EXPECT_GT(drifted.x, 0.5f);
    EXPECT_LT(drifted.y, 0.5f);
    EXPECT_NEAR(drifted.z, 19.0f, 1e-4f);
}

TEST(CameraFramingTest, TheFreeBoxLeavesTheTopPanelsAndTheCardsWhichGrowWithTheWidth) {
    // 540 x 960: the panels end 270 px below the top, the cards begin 285 px up.
    const Box tall = CameraFraming::FreeBox(540, 960);
    EXPECT_FLOAT_EQ(tall.top, 1.0f - 270.0f / 960.0f);
    EXPECT_FLOAT_EQ(tall.bottom, 285.0f / 960.0f);
    EXPECT_FLOAT_EQ(tall.left, 0.03f);
    EXPECT_FLOAT_EQ(tall.right, 0.97f);
    EXPECT_FLOAT_EQ(CameraFraming::PanelsBottom(540, 960), tall.top);
    // The same at twice the size; a narrower phone leaves more of its height.
    const Box twice = CameraFraming::FreeBox(1080, 1920);
    EXPECT_FLOAT_EQ(twice.top, tall.top);
    EXPECT_FLOAT_EQ(twice.bottom, tall.bottom);
    const Box narrow = CameraFraming::FreeBox(390, 844);
    EXPECT_GT(narrow.top, tall.top);
    EXPECT_LT(narrow.bottom, tall.bottom);
    // A minimised window leaves the whole screen.
    EXPECT_FLOAT_EQ(CameraFraming::FreeBox(0, 0).top, 1.0f);
}

}  // namespace
