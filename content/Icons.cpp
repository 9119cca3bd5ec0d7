/*
 * Paints the animal heads and car icons in code, pixel by pixel, and describes them as sprites.
 * Each picture is a list of simple shapes; a shape returns its signed distance to a point, and
 * Painter turns that distance into edge coverage and blends the colour into the texture. Later
 * shapes cover earlier ones, so the order of calls in a drawing function is its depth order, back
 * to front. Heads share one atlas texture, a cell each, while every car icon has its own texture.
 * Sprites name their texture by path, so the picture and its description are built independently
 * but must agree on layout.
 */
#include "content/Icons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "content/ContentNames.h"
#include "content/ModelKit.h"
#include "engine/Color.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Texture.h"
#include "engine/ui/Sprite.h"

namespace content {
namespace {

using kit::Child;
using kit::MaterialOf;
using kit::Part;
using kit::Rgb;

using engine::Color;
using engine::Vec2;

// Scales the colour channels and keeps alpha, for outlines in the hue of the fill. With the
// default factor a channel of 0.8 becomes 0.36.
Color Darker(const Color& c, float k = 0.45f) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// The area Painter::Fill scans for a shape. It may be larger than the shape, which only costs
// time, but where it is too small the shape is cut off.
struct Box2 {
    Vec2 lo;
    Vec2 hi;
};

// Shapes as signed distances in pixels (negative inside), so edges come out
// smooth and outlines are the same shape grown by the outline width.
struct EllipseShape {
    // Centre and radii. Both radii must be above zero, because the distance divides by them.
    Vec2 c;
    Vec2 r;
    // In degrees. With y pointing up, a positive angle turns the ellipse anticlockwise.
    float angle = 0.0f;

    // Turns the point into the ellipse's own axes, then estimates the distance as (k - 1) divided
    // by the slope of k, where k is 1 on the edge. The result is exact for a circle: with radius
    // 10 and a point 15 away, k is 1.5 and g is 0.15, giving 0.5 * 1.5 / 0.15 = 5. For other
    // ellipses it is close near the edge, which is where coverage is decided.
    float operator()(Vec2 p) const {
        const float a = glm::radians(angle);
        const Vec2 d = p - c;
        const Vec2 q(d.x * std::cos(a) + d.y * std::sin(a), -d.x * std::sin(a) + d.y * std::cos(a));
        const float k = std::sqrt((q.x * q.x) / (r.x * r.x) + (q.y * q.y) / (r.y * r.y));
        const float g = std::sqrt((q.x * q.x) / (r.x * r.x * r.x * r.x) +
                                  (q.y * q.y) / (r.y * r.y * r.y * r.y));
        // At the centre both k and g are zero and the quotient would be undefined; the nearest
        // edge is the smaller radius away.
        if (g < 1e-6f) {
            return -std::min(r.x, r.y);
        }
        return (k - 1.0f) * k / g;
    }
    // A square on the larger radius holds the ellipse at any angle, so the rotation needn't be
    // worked out.
    Box2 bounds() const {
        const float m = std::max(r.x, r.y);
        return {c - Vec2(m), c + Vec2(m)};
    }
};

// A stroke with round ends: every point within radius of the segment from a to b.
struct CapsuleShape {
    Vec2 a;
    Vec2 b;
    float radius;

    float operator()(Vec2 p) const {
        const Vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // t is the nearest point's place along the segment, held to 0..1 so that beyond the ends
        // the distance is to the end point. When a and b coincide t is 0 and the shape is a
        // circle.
        const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::length(p - (a + ab * t)) - radius;
    }
    Box2 bounds() const { return {glm::min(a, b) - Vec2(radius), glm::max(a, b) + Vec2(radius)}; }
};

struct RingShape {
    Vec2 c;
    float radius;
    float width;

    // The distance to the circle in the middle of the band, less half the band's width. The bounds
    // add the full width, which is more than enough.
    float operator()(Vec2 p) const { return std::abs(glm::length(p - c) - radius) - width * 0.5f; }
    Box2 bounds() const { return {c - Vec2(radius + width), c + Vec2(radius + width)}; }
};

// A convex polygon, either winding.
struct PolygonShape {
    // Needs at least one point, since bounds() starts from the first.
    std::vector<Vec2> pts;

    float operator()(Vec2 p) const {
        // Twice the signed area: positive for anticlockwise points, negative for clockwise. Its
        // sign turns the edge normals outward either way, which lets callers mirror a triangle
        // without reordering its points.
        float area = 0.0f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Vec2& u = pts[i];
            const Vec2& v = pts[(i + 1) % pts.size()];
            area += u.x * v.y - v.x * u.y;
        }
        const float s = area >= 0.0f ? 1.0f : -1.0f;
        float d = -1e9f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Vec2& u = pts[i];
            const Vec2& v = pts[(i + 1) % pts.size()];
            const Vec2 e = v - u;
            const float len = glm::length(e);
            // Repeated points make an edge with no direction; skipping it avoids a division by
            // zero.
            if (len < 1e-6f) {
                continue;
            }
            // Outward normal of a counter-clockwise edge is (e.y, -e.x).
            const Vec2 n = Vec2(e.y, -e.x) * (s / len);
            // The point is inside only if it is behind every edge, so the largest distance
            // decides. Past a corner this reads less than the true distance, so outlines keep
            // pointed corners there, up to the box that Fill scans.
            d = std::max(d, glm::dot(p - u, n));
        }
        return d;
    }
    Box2 bounds() const {
        Box2 b{pts.front(), pts.front()};
        for (const Vec2& p : pts) {
            b.lo = glm::min(b.lo, p);
            b.hi = glm::max(b.hi, p);
        }
        return b;
    }
};

// Measures from an inner box shrunk by the radius, then takes the radius off again. The radius
// should be at most half the shorter side: 18 on a box 36 high makes the ends full half circles,
// and 0 gives square corners.
struct RoundRectShape {
    Vec2 lo;
    Vec2 hi;
    float radius;

    float operator()(Vec2 p) const {
        const Vec2 c = (lo + hi) * 0.5f;
        const Vec2 h = (hi - lo) * 0.5f - Vec2(radius);
        const Vec2 q = glm::abs(p - c) - h;
        return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    }
    Box2 bounds() const { return {lo, hi}; }
};

// The part of a shape at or above a height.
template <class S>
struct AboveShape {
    S shape;
    float y;

    // The larger of two distances is the overlap of two shapes, here the shape and the half plane
    // above y. The cut therefore counts as an edge and gets an outline like the rest.
    float operator()(Vec2 p) const { return std::max(shape(p), y - p.y); }
    Box2 bounds() const {
        Box2 b = shape.bounds();
        b.lo.y = std::max(b.lo.y, y);
        return b;
    }
};

// Draws into one cell of a texture, in cell pixels with the origin at the cell's
// bottom-left (the sprite convention); the texture itself stores rows from the top.
class Painter {
public:
    // cellLeft and cellTop are texture pixels counted from the top-left, unlike the shape
    // coordinates. The texture is held by reference and must outlive the painter.
    Painter(engine::Texture& texture, int cellLeft, int cellTop, int width, int height)
        : tex_(texture), left_(cellLeft), top_(cellTop), w_(width), h_(height) {}

    // Paints the outline as the shape grown by that many pixels, then the fill over it, so the
    // outline adds to the outside and doesn't thin the shape. With outline 0 the outline colour is
    // never used.
    template <class S>
    void Fill(const S& shape, const Color& color, float outline = 0.0f,
              const Color& outlineColor = Color{}) {
        const float grow = std::max(0.0f, outline);
        Box2 b = shape.bounds();
        // One pixel more than the outline leaves room for the soft edge, which reaches half a
        // pixel beyond the shape.
        b.lo -= Vec2(grow + 1.0f);
        b.hi += Vec2(grow + 1.0f);
        // Clamping to the cell lets a shape run over its border without painting into the
        // neighbouring picture of the atlas.
        const int x0 = std::max(0, static_cast<int>(std::floor(b.lo.x)));
        const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(b.hi.x)));
        const int y0 = std::max(0, static_cast<int>(std::floor(b.lo.y)));
        const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(b.hi.y)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Sampled at the pixel's centre, hence the added half.
                const float d =
                    shape(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
                if (grow > 0.0f) {
                    Blend(x, y, outlineColor, std::clamp(0.5f - (d - grow), 0.0f, 1.0f));
                }
                // Coverage runs from 0 to 1 across one pixel around the edge: a centre exactly on
                // the edge gives 0.5, one 0.25 inside gives 0.75, and anything half a pixel or
                // more inside is full.
                Blend(x, y, color, std::clamp(0.5f - d, 0.0f, 1.0f));
            }
        }
    }

private:
    // Lays a colour over the pixel already there, with alpha stored separately from colour rather
    // than multiplied in.
    void Blend(int x, int y, const Color& c, float coverage) {
        const float sa = c.a * coverage;
        // Besides saving work, this keeps the division by oa below sound, as oa is never less than
        // sa.
        if (sa <= 0.0f) {
            return;
        }
        const int tx = left_ + x;
        // Flips the row: cell y 0 is the bottom, which the texture stores as the cell's last row.
        const int ty = top_ + (h_ - 1 - y);
        const std::uint32_t old = tex_.GetPixel(tx, ty);
        // A pixel is packed with red in the highest byte, then green, blue and alpha; the write
        // below uses the same order.
        const float dr = static_cast<float>((old >> 24) & 255u) / 255.0f;
        const float dg = static_cast<float>((old >> 16) & 255u) / 255.0f;
        const float db = static_cast<float>((old >> 8) & 255u) / 255.0f;
        const float da = static_cast<float>(old & 255u) / 255.0f;
        const float oa = sa + da * (1.0f - sa);
        // Dividing by oa keeps soft edges from darkening. White at coverage 0.5 over an empty
        // pixel gives 1 * 0.5 / 0.5 = 1, so it stays white and only its alpha is 0.5.
        auto mix = [&](float s, float d) { return (s * sa + d * da * (1.0f - sa)) / oa; };
        auto byte = [](float v) {
            // Half up by hand: the library's rounding is a call per channel.
            return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        tex_.SetPixel(tx, ty,
                      (byte(mix(c.r, dr)) << 24) | (byte(mix(c.g, dg)) << 16) |
                          (byte(mix(c.b, db)) << 8) | byte(oa));
    }

    engine::Texture& tex_;
    int left_;
    int top_;
    int w_;
    int h_;
};

EllipseShape Ell(float x, float y, float rx, float ry, float angle = 0.0f) {
    return {{x, y}, {rx, ry}, angle};
}
EllipseShape Circ(float x, float y, float r) {
    return {{x, y}, {r, r}, 0.0f};
}
// width is the full thickness, halved to make the capsule's radius. The round ends reach half the
// width beyond both points.
CapsuleShape Line(float x0, float y0, float x1, float y1, float width) {
    return {{x0, y0}, {x1, y1}, width * 0.5f};
}
PolygonShape Tri(Vec2 a, Vec2 b, Vec2 c) {
    return {{a, b, c}};
}
RoundRectShape RRect(float x0, float y0, float x1, float y1, float radius) {
    return {{x0, y0}, {x1, y1}, radius};
}

// Mirrors an x coordinate across the icon's centre line.
constexpr float M(float x) {
    // The heads also contain pairs mirrored by hand, such as 38 and 90, which add up to 128, and
    // centre their faces on 64. Those match M only while kIconSize is 128.
    return static_cast<float>(kIconSize) - x;
}

// In pixels, added outside the shape.
constexpr float kOutline = 2.5f;
const Color kInk = Rgb(0x1c1410);
const Color kWhite = Rgb(0xffffff);

// A black eye with a highlight (mammals) or a coloured one with a slit (reptiles).
void Eye(Painter& p, float x, float y, float r, const Color& iris, bool slit) {
    // iris has an effect only together with slit; the other form is drawn in ink and white alone.
    if (slit) {
        p.Fill(Circ(x, y, r), iris, 1.5f, kInk);
        p.Fill(Ell(x, y, r * 0.28f, r * 0.8f), kInk);
    } else {
        p.Fill(Circ(x, y, r), kInk);
        p.Fill(Circ(x + r * 0.3f, y + r * 0.35f, r * 0.33f), kWhite);
    }
}

// Mirrors the position but not the eye itself, so the highlight lies to the upper right in both,
// as from a single light.
void EyePair(Painter& p, float x, float y, float r, const Color& iris, bool slit) {
    Eye(p, x, y, r, iris, slit);
    Eye(p, M(x), y, r, iris, slit);
}

// Antlers and ears come first so that the head, painted after them, hides their roots. The other
// heads are layered in the same way.
void DrawDeer(Painter& p) {
    const Color coat = Rgb(0xb5773f), light = Rgb(0xefe3c8), antler = Rgb(0xd9c49a);
    for (int s = 0; s < 2; ++s) {
        // The first pass draws the left side as written and the second sends each x through M for
        // the right side.
        auto X = [&](float x) { return s == 0 ? x : M(x); };
        const Color a = antler, o = Darker(antler, 0.4f);
        p.Fill(Line(X(52), 92, X(34), 120, 6), a, kOutline, o);
        p.Fill(Line(X(40), 110, X(22), 114, 5), a, kOutline, o);
        p.Fill(Line(X(45), 102, X(44), 122, 5), a, kOutline, o);
        // A mirrored ellipse leans the other way, so the angle changes sign along with the x
        // coordinate.
        p.Fill(Ell(X(28), 84, 17, 8, s == 0 ? 25.0f : -25.0f), coat, kOutline, Darker(coat));
        p.Fill(Ell(X(30), 84, 10, 4, s == 0 ? 25.0f : -25.0f), Rgb(0xe8b8a0));
    }
    p.Fill(Ell(64, 66, 28, 34), coat, kOutline, Darker(coat));
    p.Fill(Ell(64, 44, 18, 14), light, kOutline, Darker(coat));
    p.Fill(Ell(64, 50, 8, 5.5f), kInk);
    EyePair(p, 52, 72, 5, kInk, false);
}

void DrawHorse(Painter& p) {
    const Color coat = Rgb(0x8b4a22), mane = Rgb(0x2e1c12), muzzle = Rgb(0x6e3a1c);
    p.Fill(Tri({44, 94}, {50, 122}, {60, 98}), coat, kOutline, Darker(coat));
    // Mirroring reverses the order of the points around the triangle, which PolygonShape accepts.
    p.Fill(Tri({M(44), 94}, {M(50), 122}, {M(60), 98}), coat, kOutline, Darker(coat));
    p.Fill(Ell(64, 62, 25, 40), coat, kOutline, Darker(coat));
    p.Fill(Ell(64, 98, 13, 9), mane, kOutline, Darker(mane));
    p.Fill(Ell(64, 62, 6, 24), Rgb(0xf4efe6));
    // Painted after the white blaze, whose lower end at y 38 lies under the muzzle's top at y 46,
    // so the blaze appears to run into it.
    p.Fill(Ell(64, 32, 20, 14), muzzle, kOutline, Darker(coat));
    p.Fill(Ell(56, 30, 3.5f, 4.5f), kInk);
    p.Fill(Ell(72, 30, 3.5f, 4.5f), kInk);
    EyePair(p, 47, 74, 4.5f, kInk, false);
}

void DrawCheetah(Painter& p) {
    const Color coat = Rgb(0xe6b450), white = Rgb(0xf7f2e8);
    p.Fill(Circ(38, 94, 12), coat, kOutline, Darker(coat));
    p.Fill(Circ(90, 94, 12), coat, kOutline, Darker(coat));
    p.Fill(Circ(38, 94, 6), Darker(coat, 0.7f));
    p.Fill(Circ(90, 94, 6), Darker(coat, 0.7f));
    p.Fill(Ell(64, 62, 37, 34), coat, kOutline, Darker(coat));
    for (const Vec2& s : {Vec2(52, 88), Vec2(64, 92), Vec2(76, 88), Vec2(58, 80), Vec2(70, 80),
                          Vec2(36, 60), Vec2(92, 60), Vec2(34, 72), Vec2(94, 72)}) {
        p.Fill(Circ(s.x, s.y, 2.6f), kInk);
    }
    // Three white shapes without outlines merge into a single muzzle; an outline on each would
    // show seams between them.
    p.Fill(Ell(55, 44, 12, 10), white);
    p.Fill(Ell(73, 44, 12, 10), white);
    p.Fill(Circ(64, 36, 8), white);
    // The tear lines make it a cheetah rather than a leopard.
    p.Fill(Line(50, 64, 54, 42, 4), kInk);
    p.Fill(Line(78, 64, 74, 42, 4), kInk);
    p.Fill(Tri({58, 53}, {70, 53}, {64, 46}), kInk);
    // The eyes follow the tear lines and cover their upper ends, so each line seems to start at
    // the lower rim.
    EyePair(p, 50, 70, 6, Rgb(0xe0a030), false);
}

void DrawBull(Painter& p) {
    const Color coat = Rgb(0x3b2216), horn = Rgb(0xf1e6cc), muzzle = Rgb(0xc9a890);
    for (int s = 0; s < 2; ++s) {
        auto X = [&](float x) { return s == 0 ? x : M(x); };
        const Color o = Darker(horn, 0.45f);
        // The horn tapers through three strokes, 12, 8 and 4 wide, each starting where the one
        // before it ends.
        p.Fill(Line(X(46), 88, X(22), 92, 12), horn, kOutline, o);
        p.Fill(Line(X(22), 92, X(13), 108, 8), horn, kOutline, o);
        p.Fill(Line(X(13), 108, X(11), 118, 4), horn, kOutline, o);
        p.Fill(Ell(X(26), 78, 14, 7, s == 0 ? -15.0f : 15.0f), coat, kOutline, kInk);
    }
    p.Fill(Ell(64, 64, 32, 36), coat, kOutline, kInk);
    p.Fill(Ell(64, 90, 16, 8), Darker(coat, 0.7f));
    p.Fill(Ell(64, 38, 26, 18), muzzle, kOutline, kInk);
    p.Fill(Ell(54, 40, 4, 5), kInk);
    p.Fill(Ell(74, 40, 4, 5), kInk);
    // The band runs from 6.5 to 9.5 pixels around (64, 28). Its lowest point is at y 18.5, just
    // below the muzzle's edge at y 20, so the ring hangs out a little.
    p.Fill(RingShape{{64, 28}, 8, 3}, Rgb(0xe8b93a), 1.0f, Darker(Rgb(0xe8b93a)));
    EyePair(p, 48, 70, 5, kInk, false);
}

void DrawTiger(Painter& p) {
    const Color coat = Rgb(0xf07a1e), white = Rgb(0xf8f3ea);
    p.Fill(Circ(36, 94, 13), coat, kOutline, kInk);
    p.Fill(Circ(92, 94, 13), coat, kOutline, kInk);
    p.Fill(Circ(36, 94, 7), white);
    p.Fill(Circ(92, 94, 7), white);
    p.Fill(Ell(64, 62, 38, 34), coat, kOutline, kInk);
    // As on the cheetah, the white patches have no outline so that they join into one.
    p.Fill(Ell(44, 46, 18, 13), white);
    p.Fill(Ell(84, 46, 18, 13), white);
    p.Fill(Ell(64, 44, 14, 12), white);
    p.Fill(Line(64, 92, 64, 80, 5), kInk);
    p.Fill(Line(53, 90, 56, 80, 4), kInk);
    p.Fill(Line(75, 90, 72, 80, 4), kInk);
    for (int s = 0; s < 2; ++s) {
        auto X = [&](float x) { return s == 0 ? x : M(x); };
        p.Fill(Line(X(27), 64, X(40), 60, 4), kInk);
        p.Fill(Line(X(27), 53, X(38), 53, 4), kInk);
    }
    p.Fill(Tri({57, 55}, {71, 55}, {64, 47}), Rgb(0xd98a8a), 1.0f, kInk);
    p.Fill(Line(64, 47, 64, 40, 2), kInk);
    EyePair(p, 50, 68, 6, Rgb(0xd8d040), true);
}

void DrawComp(Painter& p) {
    const Color skin = Rgb(0x6fb03e), dark = Rgb(0x3f7a2a), light = Rgb(0xa8d070);
    // The spines' bases at y 88 lie behind the head, whose top is at y 94, so only the points
    // stick out.
    for (float x : {54.0f, 64.0f, 74.0f}) {
        p.Fill(Tri({x - 6, 88}, {x + 6, 88}, {x, 102}), dark, 1.5f, kInk);
    }
    p.Fill(Ell(64, 64, 27, 30), skin, kOutline, Darker(skin, 0.35f));
    p.Fill(Ell(64, 42, 18, 16), light, kOutline, Darker(skin, 0.35f));
    p.Fill(Circ(58, 42, 2), kInk);
    p.Fill(Circ(70, 42, 2), kInk);
    p.Fill(Line(50, 33, 78, 33, 2), kInk);
    EyePair(p, 47, 70, 8, Rgb(0xf2c12e), true);
}

void DrawRap(Painter& p) {
    const Color skin = Rgb(0xd08a3c), stripe = Rgb(0x6a3a1e), belly = Rgb(0xf0ddb0),
                crest = Rgb(0xc8402a);
    p.Fill(Tri({50, 86}, {56, 114}, {62, 90}), crest, 1.5f, kInk);
    p.Fill(Tri({59, 90}, {64, 120}, {69, 90}), crest, 1.5f, kInk);
    p.Fill(Tri({66, 90}, {72, 114}, {78, 86}), crest, 1.5f, kInk);
    p.Fill(Ell(64, 66, 31, 28), skin, kOutline, kInk);
    p.Fill(Ell(64, 40, 21, 22), skin, kOutline, kInk);
    p.Fill(Ell(64, 30, 16, 8), belly);
    for (int i = 0; i < 4; ++i) {
        // Puts the teeth at 53, 60.3, 67.6 and 74.9, evenly about the centre line at 64.
        const float x = 53.0f + 7.3f * static_cast<float>(i);
        p.Fill(Tri({x - 2.5f, 25}, {x + 2.5f, 25}, {x, 19}), kWhite, 1.0f, kInk);
    }
    p.Fill(Line(58, 90, 60, 80, 4), stripe);
    p.Fill(Line(70, 90, 68, 80, 4), stripe);
    for (int s = 0; s < 2; ++s) {
        auto X = [&](float x) { return s == 0 ? x : M(x); };
        p.Fill(Line(X(36), 60, X(44), 56, 4), stripe);
        p.Fill(Ell(X(46), 79, 10, 4, s == 0 ? -20.0f : 20.0f), stripe);
    }
    EyePair(p, 46, 68, 7, Rgb(0xf2c12e), true);
}

void DrawRex(Painter& p) {
    const Color skin = Rgb(0x5e7038), dark = Rgb(0x3a4824), belly = Rgb(0xd4c890);
    p.Fill(Ell(64, 72, 40, 32), skin, kOutline, kInk);
    p.Fill(Line(64, 100, 64, 88, 5), dark);
    p.Fill(Line(50, 98, 54, 88, 4), dark);
    p.Fill(Line(78, 98, 74, 88, 4), dark);
    p.Fill(Ell(64, 38, 34, 16), belly, kOutline, kInk);
    p.Fill(Ell(64, 46, 30, 6), Rgb(0x7a2424));
    for (int i = 0; i < 7; ++i) {
        const float x = 40.0f + 8.0f * static_cast<float>(i);
        p.Fill(Tri({x - 3, 50}, {x + 3, 50}, {x, 42}), kWhite, 0.8f, kInk);
        // The upper teeth stand at 40, 48 and so on up to 88. The lower ones are set 2 pixels to
        // the right and leave out the first and last place, so that row runs from 50 to 82 and is
        // shorter.
        if (i > 0 && i < 6) {
            p.Fill(Tri({x - 1, 40}, {x + 5, 40}, {x + 2, 46}), kWhite, 0.8f, kInk);
        }
    }
    p.Fill(Circ(56, 62, 3), kInk);
    p.Fill(Circ(72, 62, 3), kInk);
    for (int s = 0; s < 2; ++s) {
        auto X = [&](float x) { return s == 0 ? x : M(x); };
        p.Fill(Ell(X(45), 85, 13, 6, s == 0 ? -15.0f : 15.0f), dark);
    }
    EyePair(p, 46, 77, 6, Rgb(0xf08a20), true);
}

// The crystal beasts' heads, stage by stage: the crystals behind grow with each.
void DrawPebbleBeast(Painter& p) {
    const Color hide = Rgb(0x5cc2b4), belly = Rgb(0xf3e7c4), crystal = Rgb(0xffb347);
    const Color edge = Darker(hide, 0.4f);
    // The crystal's base at y 90 lies below the head's top at y 96 and is covered when the head is
    // painted.
    p.Fill(Tri({57, 90}, {71, 90}, {64, 114}), crystal, 1.5f, Darker(crystal));
    for (int s = 0; s < 2; ++s) {
        auto X = [&](float x) { return s == 0 ? x : M(x); };
        const float tilt = s == 0 ? 25.0f : -25.0f;
        p.Fill(Ell(X(27), 82, 15, 10, tilt), hide, kOutline, edge);
        p.Fill(Ell(X(28), 82, 9, 5, tilt), belly);
    }
    p.Fill(Ell(64, 64, 36, 32), hide, kOutline, edge);
    p.Fill(Ell(64, 42, 22, 13), belly, kOutline, edge);
    p.Fill(Line(57, 40, 71, 40, 2.5f), kInk);
    p.Fill(Circ(41, 50, 5), Rgb(0xf29a8a));
    p.Fill(Circ(M(41), 50, 5), Rgb(0xf29a8a));
    EyePair(p, 48, 64, 8, kInk, false);
}

// A round eye that glows, a small dark pupil in it.
void GlowEyes(Painter& p, float x, float y, float r, const Color& glow) {
    for (float ex : {x, M(x)}) {
        p.Fill(Circ(ex, y, r), glow, 1.5f, kInk);
        p.Fill(Circ(ex, y, r * 0.4f), kInk);
    }
}

void DrawCragBeast(Painter& p) {
    const Color hide = Rgb(0x2f7f9a), mane = Rgb(0x1d5366), stone = Rgb(0x5e6672),
                belly = Rgb(0xe6d6a8), crystal = Rgb(0xffa83a);
    p.Fill(Tri({59, 94}, {69, 94}, {64, 118}), crystal, 1.5f, Darker(crystal));
    p.Fill(Tri({44, 90}, {53, 93}, {41, 112}), crystal, 1.5f, Darker(crystal));
    p.Fill(Tri({M(44), 90}, {M(53), 93}, {M(41), 112}), crystal, 1.5f, Darker(crystal));
    for (int s = 0; s < 2; ++s) {
        auto X = [&](float x) { return s == 0 ? x : M(x); };
        // The horn sweeps out and curls up and back in.
        p.Fill(Line(X(38), 78, X(20), 84, 8), stone, kOutline, kInk);
        p.Fill(Line(X(20), 84, X(15), 100, 6), stone, kOutline, kInk);
        p.Fill(Line(X(15), 100, X(23), 108, 4), stone, kOutline, kInk);
    }
    p.Fill(Ell(64, 68, 40, 30), mane, kOutline, kInk);
    p.Fill(Ell(64, 60, 33, 30), hide, kOutline, kInk);
    p.Fill(Ell(64, 74, 29, 7), stone, 1.5f, kInk);
    // The jutting jaw with its tusks.
    p.Fill(Ell(64, 40, 24, 12), belly, kOutline, kInk);
    p.Fill(Tri({47, 44}, {53, 44}, {48, 58}), kWhite, 1.0f, kInk);
    p.Fill(Tri({M(47), 44}, {M(53), 44}, {M(48), 58}), kWhite, 1.0f, kInk);
    // Last because the eyes reach down to y 57, before their outline, and overlap the tusk tips at
    // y 58.
    GlowEyes(p, 50, 63, 6, Rgb(0xf2b01e));
}

void DrawCrystalGiant(Painter& p) {
    const Color hide = Rgb(0x4a3f96), mane = Rgb(0x2c2560), stone = Rgb(0x535a68),
                belly = Rgb(0xcfc0e8), crystal = Rgb(0xffc247);
    p.Fill(Tri({57, 92}, {71, 92}, {64, 122}), crystal, 1.5f, Darker(crystal));
    for (int s = 0; s < 2; ++s) {
        auto X = [&](float x) { return s == 0 ? x : M(x); };
        p.Fill(Tri({X(40), 88}, {X(50), 92}, {X(32), 112}), crystal, 1.5f, Darker(crystal));
        // Horns swept back and out.
        p.Fill(Line(X(42), 82, X(18), 96, 8), stone, kOutline, kInk);
        // A triangle rather than another stroke, so the horn ends in a point; its base lies across
        // the round end of the stroke above.
        p.Fill(Tri({X(21), 92}, {X(18), 100}, {X(8), 106}), stone, 1.5f, kInk);
    }
    // Wider than the head painted over it, 46 against 32 to each side, so the mane shows only at
    // the flanks.
    p.Fill(Ell(64, 56, 46, 26), mane, kOutline, kInk);
    p.Fill(Ell(64, 64, 32, 32), hide, kOutline, kInk);
    p.Fill(Ell(64, 77, 27, 6), stone, 1.5f, kInk);
    p.Fill(Ell(64, 43, 18, 11), belly, kOutline, kInk);
    p.Fill(Tri({48, 46}, {54, 46}, {49, 60}), kWhite, 1.0f, kInk);
    p.Fill(Tri({M(48), 46}, {M(54), 46}, {M(49), 60}), kWhite, 1.0f, kInk);
    GlowEyes(p, 50, 66, 6, Rgb(0xffd86b));
}

// Ties a sprite name to the function that paints it. The entry's index in the table also fixes its
// atlas cell.
struct HeadIcon {
    std::string_view icon;
    void (*draw)(Painter& p);
};

// In the order of names::kAnimalKinds.
constexpr HeadIcon kHeads[] = {
    {"Head_Deer", DrawDeer},
    {"Head_Horse", DrawHorse},
    {"Head_Cheetah", DrawCheetah},
    {"Head_Bull", DrawBull},
    {"Head_Tiger", DrawTiger},
    {"Head_Comp", DrawComp},
    {"Head_Rap", DrawRap},
    {"Head_Rex", DrawRex},
    {"Head_Growmon", DrawPebbleBeast},
    {"Head_MegaloGrowmon", DrawCragBeast},
    {"Head_Imperialdramon", DrawCrystalGiant},
};
constexpr int kHeadCount = static_cast<int>(sizeof(kHeads) / sizeof(kHeads[0]));
// Division rounded up, so a last row that is only partly filled still gets its space. Eleven heads
// in 4 columns, say, would give (11 + 3) / 4 = 3 rows.
constexpr int kAtlasRows = (kHeadCount + kAtlasColumns - 1) / kAtlasColumns;

// ---------------------------------------------------------------------------
// Cars, side view facing right, on a 256 x 128 image.

constexpr int kCarIconWidth = 256;
constexpr int kCarIconHeight = 128;

// The hub is 45 percent of the wheel, so a radius of 30 gets a hub of 13.5.
void Wheel(Painter& p, float x, float y, float r, const Color& tyre, const Color& hub) {
    p.Fill(Circ(x, y, r), tyre, kOutline, kInk);
    p.Fill(Circ(x, y, r * 0.45f), hub, 1.5f, kInk);
}

void DrawCart(Painter& p) {
    const Color wood = Rgb(0x9c6a38), dark = Rgb(0x5e3d1f), sack = Rgb(0xd8c49a);
    p.Fill(Ell(100, 88, 24, 18), sack, kOutline, kInk);
    p.Fill(Ell(140, 86, 22, 16), sack, kOutline, kInk);
    p.Fill(Line(176, 62, 238, 48, 6), dark, kOutline, kInk);
    p.Fill(RRect(56, 50, 184, 80, 4), wood, kOutline, kInk);
    p.Fill(Line(60, 65, 180, 65, 2), dark);
    Wheel(p, 120, 40, 30, dark, Rgb(0x8a8d93));
    for (float a : {0.0f, 60.0f, 120.0f}) {
        // Each pass draws a line right through the hub, so three angles make six spokes. They
        // reach 26 pixels from the centre and end inside the tyre's radius of 30.
        const float c = std::cos(glm::radians(a)) * 26.0f, s = std::sin(glm::radians(a)) * 26.0f;
        p.Fill(Line(120 - c, 40 - s, 120 + c, 40 + s, 3), Rgb(0x8a8d93));
    }
}

void DrawWagon(Painter& p) {
    const Color wood = Rgb(0x8a5a2e), canvas = Rgb(0xf1e8d2), dark = Rgb(0x4e321a);
    // The cover is a half oval resting on the bed.
    p.Fill(AboveShape<EllipseShape>{Ell(122, 56, 80, 56), 56}, canvas, kOutline, kInk);
    for (float x : {74.0f, 122.0f, 170.0f}) {
        // The hoops get shorter away from the middle to stay under the curved cover: the centre
        // one ends at y 110, the outer two at 110 - 48 * 0.3 = 95.6.
        p.Fill(Line(x, 64, x, 110 - std::abs(x - 122.0f) * 0.3f, 3), dark);
    }
    p.Fill(Line(196, 46, 244, 40, 5), dark, kOutline, kInk);
    p.Fill(RRect(40, 38, 204, 64, 3), wood, kOutline, kInk);
    Wheel(p, 72, 34, 24, dark, Rgb(0x8a8d93));
    Wheel(p, 176, 30, 20, dark, Rgb(0x8a8d93));
}

void DrawTruck(Painter& p) {
    const Color red = Rgb(0xd23a2a), cargo = Rgb(0xe8e8ee), stripe = Rgb(0x2f5fb8);
    p.Fill(RRect(22, 40, 164, 108, 4), cargo, kOutline, kInk);
    p.Fill(RRect(22, 62, 164, 74, 0), stripe);
    p.Fill(RRect(160, 32, 212, 98, 6), red, kOutline, kInk);
    p.Fill(RRect(206, 32, 242, 70, 6), red, kOutline, kInk);
    p.Fill(RRect(176, 64, 206, 90, 4), Rgb(0x8fc6e8), 1.5f, kInk);
    p.Fill(RRect(236, 50, 246, 60, 2), Rgb(0xfff1b0), 1.0f, kInk);
    for (float x : {56.0f, 100.0f, 200.0f}) {
        Wheel(p, x, 30, 18, Rgb(0x1f1f22), Rgb(0x8a8d93));
    }
}

void DrawTractor(Painter& p) {
    const Color green = Rgb(0x2e8b3a), rim = Rgb(0xf2c230);
    p.Fill(Line(196, 80, 196, 114, 6), Rgb(0x26262a), 1.5f, kInk);
    p.Fill(RRect(62, 80, 70, 118, 2), Rgb(0x26262a));
    p.Fill(RRect(118, 80, 126, 118, 2), Rgb(0x26262a));
    p.Fill(RRect(54, 114, 134, 122, 2), green, kOutline, kInk);
    p.Fill(RRect(92, 40, 232, 82, 8), green, kOutline, kInk);
    // Centre height less radius must match for both wheels to stand on the same ground: 46 - 40
    // and 28 - 22 both give 6.
    Wheel(p, 80, 46, 40, Rgb(0x1f1f22), rim);
    Wheel(p, 204, 28, 22, Rgb(0x1f1f22), rim);
}

void DrawBus(Painter& p) {
    const Color yellow = Rgb(0xf5c21b), glass = Rgb(0x394a5c);
    p.Fill(RRect(16, 24, 240, 106, 10), yellow, kOutline, kInk);
    for (int i = 0; i < 6; ++i) {
        // Windows 26 wide every 32 pixels leave gaps of 6; the last ends at 212, short of the tall
        // pane that starts at 218.
        const float x = 26.0f + 32.0f * static_cast<float>(i);
        p.Fill(RRect(x, 70, x + 26, 96, 3), glass);
    }
    p.Fill(RRect(218, 64, 236, 98, 3), glass);
    p.Fill(RRect(16, 54, 240, 60, 0), Rgb(0x222222));
    Wheel(p, 60, 24, 17, Rgb(0x1f1f22), Rgb(0x8a8d93));
    Wheel(p, 196, 24, 17, Rgb(0x1f1f22), Rgb(0x8a8d93));
}

void DrawTank(Painter& p) {
    const Color olive = Rgb(0x5c6b3a), dark = Rgb(0x3a4228), track = Rgb(0x2c2c2c);
    // The barrel starts at x 150, inside the turret that ends at 170, so the turret painted next
    // hides where it begins.
    p.Fill(Line(150, 84, 248, 90, 8), dark, kOutline, kInk);
    p.Fill(RRect(88, 66, 170, 98, 10), olive, kOutline, kInk);
    p.Fill(RRect(36, 42, 222, 70, 6), olive, kOutline, kInk);
    p.Fill(RRect(26, 12, 232, 48, 18), track, kOutline, kInk);
    for (int i = 0; i < 5; ++i) {
        // Wheels at 54, 91, 128, 165 and 202, centred on the middle of the 256 pixel image.
        const float x = 54.0f + 37.0f * static_cast<float>(i);
        p.Fill(Circ(x, 30, 12), dark, 1.5f, kInk);
    }
    p.Fill(Circ(128, 82, 6), Rgb(0xe8e4d0));
}

// The names have to match names::kCarIcons, from which the registration takes its keys; one
// without an entry here gets an error and a null result.
struct CarIcon {
    std::string_view icon;
    void (*draw)(Painter& p);
};

constexpr CarIcon kCarIcons[] = {
    {"Icon_Cart", DrawCart},       {"Icon_Wagon", DrawWagon}, {"Icon_Truck", DrawTruck},
    {"Icon_Tractor", DrawTractor}, {"Icon_Bus", DrawBus},     {"Icon_Tank", DrawTank},
};

// Exact match on the full name, null when there is none. The result points into the constant table
// and stays valid for good.
const CarIcon* FindCarIcon(std::string_view icon) {
    for (const CarIcon& c : kCarIcons) {
        if (c.icon == icon) {
            return &c;
        }
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<engine::Texture> BuildNormalAtlasTexture() {
    auto tex = engine::Texture::Make(std::string(names::kNormalAtlasTexture),
                                     kIconSize * kAtlasColumns, kIconSize * kAtlasRows);
    for (int i = 0; i < kHeadCount; ++i) {
        // Head i takes column i % kAtlasColumns and row i / kAtlasColumns, counted down from the
        // top. BuildNormalAtlas works out the same cells, so the two must change together.
        Painter p(*tex, (i % kAtlasColumns) * kIconSize, (i / kAtlasColumns) * kIconSize, kIconSize,
                  kIconSize);
        kHeads[i].draw(p);
    }
    // Painter changes pixels without touching the version, so it is raised once here, after the
    // whole picture is done.
    ++tex->version;
    return tex;
}

// Describes the cells without drawing them or needing the texture to exist; each sprite carries
// only the texture's path.
std::shared_ptr<engine::SpriteAtlas> BuildNormalAtlas() {
    auto atlas = std::make_shared<engine::SpriteAtlas>("NormalAtlas");
    // Used to turn top-based rows into bottom-based ones: the first row gets y = height -
    // kIconSize, and the last gets 0.
    const float height = static_cast<float>(kIconSize * kAtlasRows);
    for (int i = 0; i < kHeadCount; ++i) {
        engine::Sprite s;
        s.name = std::string(kHeads[i].icon);
        s.texture = std::string(names::kNormalAtlasTexture);
        // Sprite rects count from the bottom; atlas rows are laid out from the top.
        s.rect = {static_cast<float>((i % kAtlasColumns) * kIconSize),
                  height - static_cast<float>((i / kAtlasColumns + 1) * kIconSize),
                  static_cast<float>(kIconSize), static_cast<float>(kIconSize)};
        s.pivot = Vec2(0.5f);
        s.pixelsPerUnit = 100.0f;
        atlas->Add(std::move(s));
    }
    return atlas;
}

// Draws one car picture into a texture of its own. An unknown name is logged and gives null,
// before any texture is made.
std::shared_ptr<engine::Texture> BuildCarIconTexture(const std::string& iconName) {
    const CarIcon* icon = FindCarIcon(iconName);
    if (icon == nullptr) {
        engine::LogError("BuildCarIcon: unknown car icon '" + iconName + "'");
        return nullptr;
    }
    auto tex = engine::Texture::Make(names::TexturePath(iconName), kCarIconWidth, kCarIconHeight);
    // The whole texture serves as a single cell, so only the vertical flip remains of the cell
    // arithmetic.
    Painter p(*tex, 0, 0, kCarIconWidth, kCarIconHeight);
    icon->draw(p);
    ++tex->version;
    return tex;
}

std::shared_ptr<engine::Sprite> BuildCarIcon(const std::string& iconName) {
    // The lookup only checks the name, so a sprite is never handed out for a picture that
    // BuildCarIconTexture could not draw.
    if (FindCarIcon(iconName) == nullptr) {
        engine::LogError("BuildCarIcon: unknown car icon '" + iconName + "'");
        return nullptr;
    }
    auto s = std::make_shared<engine::Sprite>();
    s->name = iconName;
    s->texture = names::TexturePath(iconName);
    // Covers the full texture, so no conversion between top and bottom rows is needed here.
    s->rect = {0.0f, 0.0f, static_cast<float>(kCarIconWidth), static_cast<float>(kCarIconHeight)};
    s->pivot = Vec2(0.5f);
    s->pixelsPerUnit = 100.0f;
    return s;
}

}  // namespace content
