#pragma once
#include "engine/Math.h"

// The page's canvas in CSS pixels against its backing store in device pixels.
struct CanvasMetrics {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    int pixelWidth = 0;
    int pixelHeight = 0;
};

// Phones past this ratio gain nothing visible for the fill rate they pay.
constexpr double kMaxPixelRatio = 2.0;

// The backing store for a canvas of this CSS size: CSS size times the device
// pixel ratio, the ratio capped at kMaxPixelRatio (and at least 1), rounded.
void BackingStoreSize(double cssWidth, double cssHeight, double devicePixelRatio, int& width,
                      int& height);

// A point in CSS pixels from the canvas's top-left corner to screen pixels of the
// game (the backing store's pixels, origin bottom-left).
engine::Vec2 CssToScreen(const CanvasMetrics& canvas, double cssX, double cssY);

// A rect in screen pixels (origin bottom-left) to CSS pixels from the canvas's
// top-left corner: {x, y} is the top-left corner.
struct CssRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};
CssRect ScreenRectToCss(const CanvasMetrics& canvas, double x, double y, double width,
                        double height);
