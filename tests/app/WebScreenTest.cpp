#include "app/WebScreen.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(WebScreenTest, TheBackingStoreIsTheCssSizeTimesTheCappedPixelRatio) {
    struct Case {
        double cssW, cssH, ratio;
        int w, h;
    } cases[] = {
        {390.0, 844.0, 3.0, 780, 1688},  // a 3x phone is drawn at 2x
        {360.0, 740.0, 2.0, 720, 1480},
        {412.0, 915.0, 2.625, 824, 1830},
        {540.0, 960.0, 1.0, 540, 960},
        {333.5, 600.25, 1.5, 500, 900},  // rounded to the nearest pixel
        {400.0, 800.0, 0.5, 400, 800},   // zoomed out: never below one pixel per CSS pixel
        {400.0, 800.0, std::numeric_limits<double>::quiet_NaN(), 400, 800},
        {0.0, 0.0, 2.0, 0, 0},  // hidden
    };
    for (const Case& c : cases) {
        int w = -1, h = -1;
        BackingStoreSize(c.cssW, c.cssH, c.ratio, w, h);
        EXPECT_EQ(w, c.w) << c.cssW << "x" << c.cssH << " at " << c.ratio;
        EXPECT_EQ(h, c.h) << c.cssW << "x" << c.cssH << " at " << c.ratio;
    }
}

TEST(WebScreenTest, CssPointsBecomeScreenPixelsFromTheBottomLeft) {
    const CanvasMetrics canvas{390.0, 844.0, 780, 1688};
    const struct {
        double x, y;
        float sx, sy;
    } cases[] = {
        {0.0, 0.0, 0.0f, 1688.0f},     // top-left corner
        {390.0, 844.0, 780.0f, 0.0f},  // bottom-right corner
        {195.0, 422.0, 390.0f, 844.0f},
        {10.25, 100.5, 20.5f, 1487.0f},
    };
    for (const auto& c : cases) {
        const engine::Vec2 p = CssToScreen(canvas, c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.sx) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.sy) << c.x << "," << c.y;
    }
    // A canvas laid out at no size maps nothing anywhere strange.
    const engine::Vec2 none = CssToScreen({0.0, 0.0, 0, 0}, 5.0, 5.0);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
}

TEST(WebScreenTest, AScreenRectBecomesACssRectFromTheTopLeft) {
    const CanvasMetrics canvas{390.0, 844.0, 780, 1688};
    // A button 200 x 100 pixels whose bottom-left is at (290, 188).
    const CssRect r = ScreenRectToCss(canvas, 290.0, 188.0, 200.0, 100.0);
    EXPECT_DOUBLE_EQ(r.x, 145.0);
    EXPECT_DOUBLE_EQ(r.y, 700.0);  // (1688 - 288) / 2
    EXPECT_DOUBLE_EQ(r.width, 100.0);
    EXPECT_DOUBLE_EQ(r.height, 50.0);
    // Its centre maps back to the centre of the screen rect.
    const engine::Vec2 c = CssToScreen(canvas, r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_FLOAT_EQ(c.x, 390.0f);
    EXPECT_FLOAT_EQ(c.y, 238.0f);
}

}  // namespace
