/*
 * Sizes the canvas's backing store and maps between CSS pixels, y down, and screen pixels, y up,
 * scaling each axis by itself.
 */
#include "app/WebScreen.h"

#include <algorithm>
#include <cmath>

void BackingStoreSize(double cssWidth, double cssHeight, double devicePixelRatio, int& width,
                      int& height) {
    // std::clamp would pass NaN on to lround, so a non-finite ratio counts as 1.
    const double ratio =
        std::isfinite(devicePixelRatio) ? std::clamp(devicePixelRatio, 1.0, kMaxPixelRatio) : 1.0;
    width = static_cast<int>(std::lround(std::max(cssWidth, 0.0) * ratio));
    height = static_cast<int>(std::lround(std::max(cssHeight, 0.0) * ratio));
}

engine::Vec2 CssToScreen(const CanvasMetrics& canvas, double cssX, double cssY) {
    // A canvas with no size yet would divide by zero.
    if (canvas.cssWidth <= 0.0 || canvas.cssHeight <= 0.0) {
        return engine::Vec2(0.0f);
    }
    const double sx = canvas.pixelWidth / canvas.cssWidth;
    const double sy = canvas.pixelHeight / canvas.cssHeight;
    // On a 400x800 canvas with an 800x1600 store, (100, 200) becomes (200, 1200).
    return {static_cast<float>(cssX * sx), static_cast<float>(canvas.pixelHeight - cssY * sy)};
}

CssRect ScreenRectToCss(const CanvasMetrics& canvas, double x, double y, double width,
                        double height) {
    if (canvas.pixelWidth <= 0 || canvas.pixelHeight <= 0) {
        return {};
    }
    const double sx = canvas.cssWidth / canvas.pixelWidth;
    const double sy = canvas.cssHeight / canvas.pixelHeight;
    // The top edge is y + height: there, y 1200 and height 100 give 150.
    return {x * sx, (canvas.pixelHeight - (y + height)) * sy, width * sx, height * sy};
}
