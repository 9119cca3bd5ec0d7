#pragma once
#include <span>

#include "engine/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"

namespace render {

// A screen rectangle and the part of the texture drawn on it; uv has its origin
// bottom-left like the sprite rects.
struct UiQuad {
    engine::Rect screen;
    engine::Rect uv;
};

struct ImageShape {
    engine::Rect rect;
    // The sprite's rect in normalised texture coordinates (whole texture without a sprite).
    engine::Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    // Slice insets left, bottom, right, top: on screen in pixels, and in uv units.
    engine::Vec4 border{0.0f};
    engine::Vec4 uvBorder{0.0f};
    engine::ImageType type = engine::ImageType::Simple;
    engine::FillMethod fillMethod = engine::FillMethod::Horizontal;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
};

// A corner of a triangle on screen and where it samples the texture.
struct UiVertex {
    engine::Vec2 screen;
    engine::Vec2 uv;
};

// Enough for a full turn: one triangle per side piece, at most five.
inline constexpr int kRadialFillMaxVertices = 15;

// Triangles of a radial fill: the part of the rect a hand sweeps from the middle
// of the origin side (0 bottom, 1 right, 2 top, 3 left) round the centre, one way
// or the other, by fillAmount of a full turn. Returns the vertex count (a multiple
// of three; zero for an empty fill). `out` must hold kRadialFillMaxVertices.
int BuildRadialFill(const ImageShape& shape, std::span<UiVertex> out);

// Up to nine quads for an image; returns how many were written (zero for an
// empty fill or rect). `out` must hold nine.
int BuildImageQuads(const ImageShape& shape, std::span<UiQuad> out);

// The shape of an image element: sprite rect and insets scaled from sprite pixels
// to screen pixels (a sprite at the reference density shows one pixel per canvas
// unit, `pixelScale` screen pixels per unit).
ImageShape ShapeOf(const engine::Image& image, const engine::Rect& screenRect,
                   engine::Vec2 pixelScale, int textureWidth, int textureHeight);

}  // namespace render
