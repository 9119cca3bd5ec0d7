/*
 * Checks the geometry built for UI images by comparing it with positions and texture coordinates
 * worked out by hand, with y pointing up. An ImageShape carries the screen rect, texture rect,
 * borders and fill settings; the builders write quads or triangle vertices into a caller's fixed
 * array and return how many they wrote. Only that many entries count, so the tests assert the
 * number before they read the array. ShapeOf is the step before, turning a sprite and a canvas
 * scale into such a shape. No state is shared between tests.
 */
#include "render/UiGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using engine::Rect;
using render::ImageShape;
using render::UiQuad;

// The tolerance is absolute and serves both screen units and texture coordinates. The checks are
// non-fatal, so one call can report several wrong fields.
void ExpectRect(const Rect& expected, const Rect& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.width, actual.width, 1e-4f);
    EXPECT_NEAR(expected.height, actual.height, 1e-4f);
}

TEST(SlicedImage, KeepsCornersAtTheirSizeAndStretchesTheMiddle) {
    ImageShape s;
    s.rect = {100, 50, 300, 120};
    s.uv = {0.5f, 0.0f, 0.5f, 0.5f};
    s.type = engine::ImageType::Sliced;
    // Borders run left, bottom, right, top. The middle is therefore 300 - 20 - 30 = 250 wide and
    // 120 - 10 - 40 = 70 high.
    s.border = {20, 10, 30, 40};
    s.uvBorder = {0.05f, 0.02f, 0.06f, 0.08f};
    std::array<UiQuad, 9> q;
    // Quads come row by row from the bottom, left to right, which puts the middle at index 4. Its
    // texture width is 0.5 - 0.05 - 0.06 = 0.39.
    ASSERT_EQ(render::BuildImageQuads(s, q), 9);
    // Bottom-left corner, middle, top-right corner.
    ExpectRect({100, 50, 20, 10}, q[0].screen);
    ExpectRect({0.5f, 0.0f, 0.05f, 0.02f}, q[0].uv);
    ExpectRect({120, 60, 250, 70}, q[4].screen);
    ExpectRect({0.55f, 0.02f, 0.39f, 0.40f}, q[4].uv);
    ExpectRect({370, 130, 30, 40}, q[8].screen);
    ExpectRect({0.94f, 0.42f, 0.06f, 0.08f}, q[8].uv);
}

TEST(SlicedImage, BordersWiderThanTheRectShrinkTogether) {
    ImageShape s;
    s.rect = {0, 0, 40, 100};
    s.type = engine::ImageType::Sliced;
    // Left and right need 30 + 50 = 80 in a width of 40, so both are halved, to 15 and 25. Bottom
    // and top need only 20 of 100 and keep their size: each axis shrinks by itself.
    s.border = {30, 10, 50, 10};
    std::array<UiQuad, 9> q;
    const int n = render::BuildImageQuads(s, q);
    // No middle column is left; the two side columns meet at 15 (30 scaled by 1/2).
    ASSERT_EQ(n, 6);
    ExpectRect({0, 0, 15, 10}, q[0].screen);
    // With the empty middle column dropped, index 1 is the bottom-right corner, so an index no
    // longer names a fixed cell.
    ExpectRect({15, 0, 25, 10}, q[1].screen);
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(q[static_cast<std::size_t>(i)].screen.x, 0.0f);
        EXPECT_LE(q[static_cast<std::size_t>(i)].screen.xMax(), 40.0f + 1e-4f);
    }
}

TEST(FilledImage, ShowsTheFilledPartOfRectAndTextureFromTheOrigin) {
    ImageShape s;
    s.rect = {10, 20, 200, 40};
    s.uv = {0.0f, 0.5f, 0.5f, 0.25f};
    s.type = engine::ImageType::Filled;
    s.fillAmount = 0.25f;
    std::array<UiQuad, 9> q;
    ASSERT_EQ(render::BuildImageQuads(s, q), 1);
    ExpectRect({10, 20, 50, 40}, q[0].screen);
    ExpectRect({0.0f, 0.5f, 0.125f, 0.25f}, q[0].uv);

    // The amount is still 0.25: the strip starts at 10 + 200 - 50 = 160, and its texture at 0.5 -
    // 0.125 = 0.375. Screen and texture are cut at the same end, so the picture is revealed, not
    // squeezed.
    s.fillOrigin = 1;  // from the right
    ASSERT_EQ(render::BuildImageQuads(s, q), 1);
    ExpectRect({160, 20, 50, 40}, q[0].screen);
    ExpectRect({0.375f, 0.5f, 0.125f, 0.25f}, q[0].uv);

    s.fillMethod = engine::FillMethod::Vertical;
    s.fillOrigin = 0;  // from the bottom
    s.fillAmount = 0.5f;
    ASSERT_EQ(render::BuildImageQuads(s, q), 1);
    ExpectRect({10, 20, 200, 20}, q[0].screen);
    ExpectRect({0.0f, 0.5f, 0.5f, 0.125f}, q[0].uv);

    s.fillAmount = 0.0f;
    EXPECT_EQ(render::BuildImageQuads(s, q), 0);
}

TEST(ImageShape, ScalesSpriteInsetsBySpriteDensityAndCanvasScale) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->rect = {64, 0, 64, 32};
    sprite->border = {8, 4, 8, 4};
    sprite->pixelsPerUnit = 200.0f;  // twice the reference: half a canvas unit per pixel
    engine::Image image;
    image.SetSprite(sprite);
    image.SetType(engine::ImageType::Sliced);
    // The scale applies per axis: the left border is 8 * 0.5 * 0.5 = 2 and the bottom one 4 * 0.5
    // * 0.25 = 0.5. Texture insets divide the sprite's pixels by the 128 x 64 texture size, so
    // neither density nor canvas scale changes them.
    const ImageShape s = render::ShapeOf(image, {0, 0, 100, 50}, {0.5f, 0.25f}, 128, 64);
    ExpectRect({0.5f, 0.0f, 0.5f, 0.5f}, s.uv);
    EXPECT_NEAR(s.border.x, 8 * 0.5f * 0.5f, 1e-5f);
    EXPECT_NEAR(s.border.y, 4 * 0.5f * 0.25f, 1e-5f);
    EXPECT_NEAR(s.uvBorder.x, 8.0f / 128.0f, 1e-6f);
    EXPECT_NEAR(s.uvBorder.w, 4.0f / 64.0f, 1e-6f);
}

}  // namespace

namespace {

using render::UiVertex;

// A 2 x 2 rect centred on (1, 1); every expected corner worked out by hand.
TEST(RadialFill, SweepsFromTheOriginSideAroundTheCentre) {
    struct Case {
        const char* what;
        float amount;
        // 0 starts at the middle of the bottom side, 1 right, 2 top, 3 left.
        int origin;
        bool clockwise;
        // Boundary points in sweep order; the centre is shared by every triangle.
        std::vector<engine::Vec2> rim;
    };
    const Case cases[] = {
        {"a quarter clockwise from the bottom", 0.25f, 0, true, {{1, 0}, {0, 0}, {0, 1}}},
        {"an eighth clockwise from the bottom ends at the corner",
         0.125f,
         0,
         true,
         {{1, 0}, {0, 0}}},
        {"half anticlockwise from the left", 0.5f, 3, false, {{0, 1}, {0, 0}, {2, 0}, {2, 1}}},
        {"three quarters clockwise from the top",
         0.75f,
         2,
         true,
         {{1, 2}, {2, 2}, {2, 0}, {0, 0}, {0, 1}}},
        {"a whole turn from the right",
         1.0f,
         1,
         true,
         {{2, 1}, {2, 0}, {0, 0}, {0, 2}, {2, 2}, {2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageShape s;
        s.rect = {0, 0, 2, 2};
        s.type = engine::ImageType::Filled;
        s.fillMethod = engine::FillMethod::Radial360;
        s.fillAmount = c.amount;
        s.fillOrigin = c.origin;
        s.fillClockwise = c.clockwise;
        std::array<UiVertex, render::kRadialFillMaxVertices> v;
        const int n = render::BuildRadialFill(s, v);
        // Each pair of neighbouring rim points makes one triangle with the centre. Corners passed
        // on the way are rim points too, so a whole turn has six points and 15 vertices; a sweep
        // ending exactly on a corner must add no empty triangle.
        ASSERT_EQ(n, 3 * static_cast<int>(c.rim.size() - 1));
        float area = 0.0f;
        for (int t = 0; t < n / 3; ++t) {
            const UiVertex& a = v[static_cast<std::size_t>(3 * t)];
            const UiVertex& b = v[static_cast<std::size_t>(3 * t + 1)];
            const UiVertex& d = v[static_cast<std::size_t>(3 * t + 2)];
            EXPECT_NEAR(a.screen.x, 1.0f, 1e-4f);
            EXPECT_NEAR(a.screen.y, 1.0f, 1e-4f);
            EXPECT_NEAR(b.screen.x, c.rim[static_cast<std::size_t>(t)].x, 1e-4f) << t;
            EXPECT_NEAR(b.screen.y, c.rim[static_cast<std::size_t>(t)].y, 1e-4f) << t;
            EXPECT_NEAR(d.screen.x, c.rim[static_cast<std::size_t>(t) + 1].x, 1e-4f) << t;
            EXPECT_NEAR(d.screen.y, c.rim[static_cast<std::size_t>(t) + 1].y, 1e-4f) << t;
            // Half the cross product of two edges gives a triangle's area. Summing absolute values
            // makes the winding irrelevant, so both directions share this check.
            area += 0.5f * std::abs((b.screen.x - a.screen.x) * (d.screen.y - a.screen.y) -
                                    (d.screen.x - a.screen.x) * (b.screen.y - a.screen.y));
        }
        // The filled share of the rect's area of 4.
        EXPECT_NEAR(area, 4.0f * c.amount, 1e-3f);
    }
}

TEST(RadialFill, EmptyFillDrawsNothingAndTextureFollowsTheScreen) {
    ImageShape s;
    s.rect = {100, 200, 40, 20};
    s.uv = {0.5f, 0.25f, 0.25f, 0.5f};
    s.fillAmount = 0.0f;
    std::array<UiVertex, render::kRadialFillMaxVertices> v;
    EXPECT_EQ(render::BuildRadialFill(s, v), 0);

    s.fillAmount = 0.25f;
    s.fillOrigin = 0;
    // Two triangles: the sweep goes from (120, 200) through the corner (100, 200) and up the left
    // side, so v[2], the end of the first triangle, is that corner.
    ASSERT_EQ(render::BuildRadialFill(s, v), 6);
    // Centre (120, 210) samples the middle of the sprite; the bottom-left corner
    // (100, 200) its own bottom-left.
    EXPECT_NEAR(v[0].uv.x, 0.625f, 1e-5f);
    EXPECT_NEAR(v[0].uv.y, 0.5f, 1e-5f);
    EXPECT_NEAR(v[2].screen.x, 100.0f, 1e-3f);
    EXPECT_NEAR(v[2].screen.y, 200.0f, 1e-3f);
    EXPECT_NEAR(v[2].uv.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v[2].uv.y, 0.25f, 1e-5f);
}

}  // namespace
