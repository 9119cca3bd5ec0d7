/*
 * Turns a UI image's settings into screen geometry with matching texture coordinates, without
 * touching GL. ShapeOf collects the settings and converts the sprite's insets; the resulting shape
 * goes to BuildImageQuads or BuildRadialFill. The builders write into the caller's span and return
 * how much they wrote, zero meaning nothing to draw. BuildImageQuads gives a radial fill one whole
 * quad, so the caller has to pick BuildRadialFill for that case.
 */
#include "render/UiGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace render {

using engine::Rect;

namespace {

// Cuts out a part given in fractions of the rect: from 0.25 to 0.75 of x = 10, width = 100 is x =
// 35, width = 50.
Rect SubRect(const Rect& r, float x0, float y0, float x1, float y1) {
    return {r.x + r.width * x0, r.y + r.height * y0, r.width * (x1 - x0), r.height * (y1 - y0)};
}

}  // namespace

int BuildImageQuads(const ImageShape& s, std::span<UiQuad> out) {
    // Room for nine is demanded even where one quad would do, so a short span yields nothing
    // instead of a partial image.
    if (s.rect.width <= 0.0f || s.rect.height <= 0.0f || out.size() < 9) {
        return 0;
    }
    if (s.type == engine::ImageType::Filled && s.fillMethod != engine::FillMethod::Radial360) {
        const float f = std::clamp(s.fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) {
            return 0;
        }
        // Origin 1 keeps the far end: a fill of 0.25 covers 0.75 to 1. Screen and uv are cut by
        // the same fractions, so the texture is uncovered and not squeezed.
        const bool fromEnd = s.fillOrigin == 1;
        const float a = fromEnd ? 1.0f - f : 0.0f;
        const float b = fromEnd ? 1.0f : f;
        if (s.fillMethod == engine::FillMethod::Horizontal) {
            out[0] = {SubRect(s.rect, a, 0.0f, b, 1.0f), SubRect(s.uv, a, 0.0f, b, 1.0f)};
        } else {
            out[0] = {SubRect(s.rect, 0.0f, a, 1.0f, b), SubRect(s.uv, 0.0f, a, 1.0f, b)};
        }
        return 1;
    }
    const bool sliced = s.type == engine::ImageType::Sliced && s.border != engine::Vec4(0.0f);
    if (!sliced) {
        out[0] = {s.rect, s.uv};
        return 1;
    }
    // Insets wider than the rect shrink together so the corners still meet.
    engine::Vec4 b = s.border;
    // Insets of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, leaving a middle column
    // of no width. The uv insets are not scaled, so the corners show their whole texture part,
    // only smaller.
    const float sx = b.x + b.z > s.rect.width ? s.rect.width / (b.x + b.z) : 1.0f;
    const float sy = b.y + b.w > s.rect.height ? s.rect.height / (b.y + b.w) : 1.0f;
    b.x *= sx;
    b.z *= sx;
    b.y *= sy;
    b.w *= sy;
    const float xs[4] = {s.rect.x, s.rect.x + b.x, s.rect.xMax() - b.z, s.rect.xMax()};
    const float ys[4] = {s.rect.y, s.rect.y + b.y, s.rect.yMax() - b.w, s.rect.yMax()};
    const engine::Vec4& ub = s.uvBorder;
    const float us[4] = {s.uv.x, s.uv.x + ub.x, s.uv.xMax() - ub.z, s.uv.xMax()};
    const float vs[4] = {s.uv.y, s.uv.y + ub.y, s.uv.yMax() - ub.w, s.uv.yMax()};
    int n = 0;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Cells without area are left out, for instance where an inset is zero, so the count
            // can be below nine.
            if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) {
                continue;
            }
            out[static_cast<std::size_t>(n++)] = {
                Rect::MinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}),
                Rect::MinMax({us[i], vs[j]}, {us[i + 1], vs[j + 1]})};
        }
    }
    return n;
}

int BuildRadialFill(const ImageShape& s, std::span<UiVertex> out) {
    const float f = std::clamp(s.fillAmount, 0.0f, 1.0f);
    if (f <= 0.0f || s.rect.width <= 0.0f || s.rect.height <= 0.0f ||
        out.size() < static_cast<std::size_t>(kRadialFillMaxVertices)) {
        return 0;
    }
    const engine::Vec2 c = s.rect.center();
    const float hw = s.rect.width * 0.5f, hh = s.rect.height * 0.5f;
    constexpr float kPi = 3.14159265358979f;
    // Angles counter-clockwise from +x, screen y up.
    const float starts[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
    // The double remainder brings negative origins into 0..3 as well: -1 becomes 3.
    const float a0 = starts[((s.fillOrigin % 4) + 4) % 4];
    const float dir = s.fillClockwise ? -1.0f : 1.0f;
    const float sweep = f * 2.0f * kPi;
    // Follows a ray from the centre to the rect's border, taking the nearer of the vertical and
    // horizontal sides. The huge value stands for a side the ray runs parallel to; with hw = 50
    // and hh = 20, angle 0 gives t = 50.
    auto edgePoint = [&](float a) {
        const float dx = std::cos(a), dy = std::sin(a);
        const float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f;
        const float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f;
        const float t = std::min(tx, ty);
        return engine::Vec2(c.x + dx * t, c.y + dy * t);
    };
    // The corners the hand passes, in the order it meets them.
    float stops[6];
    // Six places hold the start, up to four corners and the end.
    int n = 0;
    stops[n++] = 0.0f;
    const float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw),
                              std::atan2(-hh, hw)};
    float passed[4];
    int m = 0;
    for (float corner : corners) {
        // How far along the sweep the corner lies, 0..2 pi.
        float along = dir * (corner - a0);
        // From the bottom of a square, the upper right corner at 45 degrees lies 135 degrees along
        // a counter-clockwise sweep. Clockwise it comes out as -135 and is wrapped to 225.
        along = std::fmod(along, 2.0f * kPi);
        if (along < 0.0f) {
            along += 2.0f * kPi;
        }
        // Corners at the very start or end would only add triangles without area. A quarter
        // clockwise from the bottom of a square passes one corner, giving two triangles and six
        // vertices.
        if (along > 1e-5f && along < sweep - 1e-5f) {
            passed[m++] = along;
        }
    }
    // At most four: an insertion sort, in place.
    for (int i = 1; i < m; ++i) {
        for (int j = i; j > 0 && passed[j] < passed[j - 1]; --j) {
            std::swap(passed[j], passed[j - 1]);
        }
    }
    for (int i = 0; i < m; ++i) {
        stops[n++] = passed[i];
    }
    stops[n++] = sweep;
    auto uvOf = [&](const engine::Vec2& p) {
        return engine::Vec2(s.uv.x + (p.x - s.rect.x) / s.rect.width * s.uv.width,
                            s.uv.y + (p.y - s.rect.y) / s.rect.height * s.uv.height);
    };
    int v = 0;
    const UiVertex centre{c, uvOf(c)};
    for (int i = 0; i + 1 < n; ++i) {
        // No corner lies between two neighbouring stops, so the straight edge from p to q follows
        // the rect's side exactly. The winding of the triangles follows the sweep direction.
        const engine::Vec2 p = edgePoint(a0 + dir * stops[i]);
        const engine::Vec2 q = edgePoint(a0 + dir * stops[i + 1]);
        out[static_cast<std::size_t>(v++)] = centre;
        out[static_cast<std::size_t>(v++)] = {p, uvOf(p)};
        out[static_cast<std::size_t>(v++)] = {q, uvOf(q)};
    }
    return v;
}

ImageShape ShapeOf(const engine::Image& image, const Rect& screenRect, engine::Vec2 pixelScale,
                   int textureWidth, int textureHeight) {
    ImageShape s;
    s.rect = screenRect;
    s.type = image.type();
    s.fillMethod = image.fillMethod();
    s.fillAmount = image.fillAmount();
    s.fillOrigin = image.fillOrigin();
    s.fillClockwise = image.fillClockwise();
    const engine::Sprite* sprite = image.sprite().get();
    // Without a sprite or a known texture size, the defaults stay: the whole texture and no
    // insets, so a sliced image comes out as one plain quad.
    if (sprite == nullptr || textureWidth <= 0 || textureHeight <= 0) {
        return s;
    }
    const float tw = static_cast<float>(textureWidth);
    const float th = static_cast<float>(textureHeight);
    const Rect& r = sprite->rect;
    // A sprite rect without area also keeps the whole texture.
    if (r.width > 0.0f && r.height > 0.0f) {
        s.uv = {r.x / tw, r.y / th, r.width / tw, r.height / th};
    }
    const engine::Vec4 px = sprite->border;
    s.uvBorder = {px.x / tw, px.y / th, px.z / tw, px.w / th};
    // A sprite with twice the reference density gets half the insets: 20 sprite pixels at a
    // pixelScale of 3 become 30 on screen. A density of zero or less is taken as 100, which also
    // avoids a division by zero.
    const float density = engine::Canvas::kReferencePixelsPerUnit /
                          (sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f);
    s.border = {px.x * density * pixelScale.x, px.y * density * pixelScale.y,
                px.z * density * pixelScale.x, px.w * density * pixelScale.y};
    return s;
}

}  // namespace render
