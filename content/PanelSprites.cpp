/*
 * Rasterises the settings panel's icons from signed-distance shapes instead of image assets. Small
 * functions return closures that give the distance from a point to an outline; Canvas samples such
 * a closure at each pixel centre, turns the distance into coverage and blends the colour over what
 * is already there, so paint order decides what stays visible. ToTexture then packs the finished
 * canvas into a texture. The resource path ties the parts together: the texture is registered
 * under it, and the sprite refers to its texture by that same string.
 */
#include "content/PanelSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/Texture.h"

namespace content {
namespace {

using engine::Vec2;
using engine::Vec3;

// Signed distances in pixels, negative inside, so edges come out smooth.
using Shape = std::function<float(Vec2)>;

Shape Disc(Vec2 c, float r) {
    return [c, r](Vec2 p) { return glm::length(p - c) - r; };
}

// Projects p onto the line through a and b and clamps to the stretch between them, which gives
// rounded ends. The two points must differ, because the projection divides by the squared length.
Shape Segment(Vec2 a, Vec2 b, float width) {
    return [a, b, width](Vec2 p) {
        const Vec2 ab = b - a;
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        return glm::length(p - (a + ab * t)) - width * 0.5f;
    };
}

// The core rectangle is shrunk by the radius and the distance then reduced by it again, which
// rounds the corners without moving the sides. The radius must not exceed half the shorter side:
// the phone's 30 x 60 box with radius 7 leaves half extents of 8 and 23.
Shape Box(Vec2 lo, Vec2 hi, float radius) {
    return [lo, hi, radius](Vec2 p) {
        const Vec2 c = (lo + hi) * 0.5f;
        const Vec2 half = (hi - lo) * 0.5f - Vec2(radius);
        const Vec2 q = glm::abs(p - c) - half;
        // The first term is the distance outside the core and is zero within it; the second is the
        // negative depth inside and is zero outside.
        return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

// Folding the distance at zero makes the old outline the middle of a band, half the width lying on
// either side.
Shape Ring(Shape inner, float width) {
    return [inner, width](Vec2 p) { return std::fabs(inner(p)) - width * 0.5f; };
}

// An arc of a circle around c between two angles (degrees, 0 pointing right).
Shape Arc(Vec2 c, float r, float width, float fromDeg, float toDeg) {
    return [=](Vec2 p) {
        const Vec2 d = p - c;
        // atan2 yields -180 to 180 degrees, so the arc's range must lie within that and cannot
        // cross the left-pointing direction.
        const float angle = glm::degrees(std::atan2(d.y, d.x));
        if (angle >= fromDeg && angle <= toDeg) {
            return std::fabs(glm::length(d) - r) - width * 0.5f;
        }
        // Beyond the angular range the nearest part is one of the two ends, each treated as a disc
        // as wide as the stroke, so the arc gets round caps.
        const auto end = [&](float deg) {
            const float a = glm::radians(deg);
            return glm::length(p - (c + Vec2(std::cos(a), std::sin(a)) * r)) - width * 0.5f;
        };
        return std::min(end(fromDeg), end(toDeg));
    };
}

// A convex polygon, corners counter-clockwise.
Shape Polygon(std::vector<Vec2> pts) {
    return [pts](Vec2 p) {
        float inside = -1e9f;
        float edge = 1e9f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Vec2 a = pts[i];
            const Vec2 b = pts[(i + 1) % pts.size()];
            const Vec2 ab = b - a;
            // With counter-clockwise corners in y-up space this normal points outwards: an edge
            // running right, (1, 0), gives (0, -1).
            const Vec2 n = glm::normalize(Vec2(ab.y, -ab.x));
            inside = std::max(inside, glm::dot(p - a, n));
            const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            edge = std::min(edge, glm::length(p - (a + ab * t)));
        }
        // Outside, the largest half-plane distance is too small near a corner, so the true
        // distance to the closest edge is used. Inside, the largest (least negative) value is
        // already the depth.
        return inside > 0.0f ? edge : inside;
    };
}

// The nearest part wins. With no parts the result stays at 1e9, which Coverage turns into nothing
// painted.
Shape Union(std::vector<Shape> parts) {
    return [parts](Vec2 p) {
        float d = 1e9f;
        for (const Shape& s : parts) {
            d = std::min(d, s(p));
        }
        return d;
    };
}

// A one-pixel ramp centred on the outline: a distance of -0.5 or less is fully covered, 0 is half
// covered, 0.25 gives 0.25, and 0.5 or more gives none.
float Coverage(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

Vec3 Rgb(std::uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
            static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f};
}

// Straight-alpha painting, layer over layer, in y-up pixel coordinates.
class Canvas {
public:
    explicit Canvas(int size) : size_(size), rgb_(size * size, Vec3(0.0f)), a_(size * size, 0.0f) {}

    // Fills a shape with a vertical gradient from `bottom` to `top`.
    void Fill(const Shape& shape, std::uint32_t top, std::uint32_t bottom, float alpha = 1.0f) {
        const Vec3 t = Rgb(top);
        const Vec3 b = Rgb(bottom);
        for (int y = 0; y < size_; ++y) {
            // The gradient spans the whole canvas height, not the shape's, so a small shape shows
            // only its slice of the colours.
            const float k = (static_cast<float>(y) + 0.5f) / static_cast<float>(size_);
            const Vec3 c = b + (t - b) * k;
            for (int x = 0; x < size_; ++x) {
                const float cov = alpha * Coverage(shape(Vec2(static_cast<float>(x) + 0.5f,
                                                              static_cast<float>(y) + 0.5f)));
                if (cov > 0.0f) {
                    Over(x, y, c, cov);
                }
            }
        }
    }
    // The type of the third argument selects the overload: a float is an opacity, an unsigned
    // colour is the bottom of a gradient.
    void Fill(const Shape& shape, std::uint32_t colour, float alpha = 1.0f) {
        Fill(shape, colour, colour, alpha);
    }

    std::shared_ptr<engine::Texture> ToTexture(const std::string& name) const {
        auto t = engine::Texture::Make(name, size_, size_);
        for (int y = 0; y < size_; ++y) {
            for (int x = 0; x < size_; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * size_ + x);
                const auto byte = [](float v) {
                    return static_cast<std::uint32_t>(
                        std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
                };
                // Red sits in the highest byte and alpha in the lowest, so opaque 0x7BE36A becomes
                // 0x7BE36AFF.
                const std::uint32_t packed = (byte(rgb_[i].r) << 24) | (byte(rgb_[i].g) << 16) |
                                             (byte(rgb_[i].b) << 8) | byte(a_[i]);
                // Texture rows run from the top.
                t->SetPixel(x, size_ - 1 - y, packed);
            }
        }
        return t;
    }

private:
    void Over(int x, int y, Vec3 c, float a) {
        const std::size_t i = static_cast<std::size_t>(y * size_ + x);
        const float outA = a + a_[i] * (1.0f - a);
        if (outA <= 0.0f) {
            return;
        }
        // Stored colours are not premultiplied, so the weighted sum is divided by the new alpha.
        // White at 0.35 over an opaque pixel gives alpha 0.35 + 0.65 = 1 and keeps 65% of the old
        // colour.
        rgb_[i] = (c * a + rgb_[i] * a_[i] * (1.0f - a)) / outA;
        a_[i] = outA;
    }

    // Both arrays are row-major with row 0 at the bottom; ToTexture does the flip.
    int size_;
    std::vector<Vec3> rgb_;
    std::vector<float> a_;
};

// The middle of a 128-pixel canvas. This and the coordinates below are written for that size and
// do not scale with kPanelSpriteSize.
constexpr Vec2 kMid{64.0f, 64.0f};

// A raised knob: a darker lip below, the face with a light rim.
void Knob(Canvas& c, std::uint32_t top, std::uint32_t bottom, std::uint32_t lip) {
    // The lip must go first. It spans y 0 to 120 and the face 7 to 123, so about seven pixels of
    // lip stay visible below the face.
    c.Fill(Disc(kMid + Vec2(0.0f, -4.0f), 60.0f), lip);
    c.Fill(Disc(kMid + Vec2(0.0f, 1.0f), 58.0f), top, bottom);
    c.Fill(Ring(Disc(kMid + Vec2(0.0f, 1.0f), 54.0f), 3.0f), 0xFFFFFF, 0.35f);
}

// The box and the cone overlap between x 44 and 48, and being filled as one shape they show no
// seam.
Shape Speaker() {
    return Union({Box({30.0f, 52.0f}, {48.0f, 76.0f}, 3.0f),
                  Polygon({{44.0f, 54.0f}, {66.0f, 36.0f}, {66.0f, 92.0f}, {44.0f, 74.0f}})});
}

Shape Phone() {
    return Ring(Box({49.0f, 34.0f}, {79.0f, 94.0f}, 7.0f), 7.0f);
}

void PaintSpeaker(Canvas& c, bool on) {
    c.Fill(Speaker(), 0xFFFFFF);
    if (on) {
        // Both waves share a centre on the cone's mouth at x = 66, and the outer one reaches x =
        // 96.5. The cross for the off state takes the same space.
        c.Fill(Arc({66.0f, 64.0f}, 14.0f, 7.0f, -50.0f, 50.0f), 0xFFFFFF);
        c.Fill(Arc({66.0f, 64.0f}, 27.0f, 7.0f, -50.0f, 50.0f), 0xFFFFFF);
    } else {
        c.Fill(Segment({78.0f, 52.0f}, {98.0f, 76.0f}, 8.0f), 0xFFFFFF);
        c.Fill(Segment({78.0f, 76.0f}, {98.0f, 52.0f}, 8.0f), 0xFFFFFF);
    }
}

// `face` is read only when `on` is false, for the gap beside the stroke.
void PaintPhone(Canvas& c, bool on, std::uint32_t face) {
    c.Fill(Phone(), 0xFFFFFF);
    c.Fill(Segment({60.0f, 43.0f}, {68.0f, 43.0f}, 4.0f), 0xFFFFFF);
    if (on) {
        for (float side : {-1.0f, 1.0f}) {
            c.Fill(Segment({64.0f + side * 27.0f, 52.0f}, {64.0f + side * 27.0f, 76.0f}, 6.0f),
                   0xFFFFFF);
            c.Fill(Segment({64.0f + side * 38.0f, 57.0f}, {64.0f + side * 38.0f, 71.0f}, 6.0f),
                   0xFFFFFF);
        }
    } else {
        // The stroke cuts through the phone with a gap in the knob's colour.
        c.Fill(Segment({34.0f, 96.0f}, {94.0f, 32.0f}, 16.0f), face);
        // Seven pixels of white over the sixteen just cleared leave a gap of 4.5 on each side.
        c.Fill(Segment({34.0f, 96.0f}, {94.0f, 32.0f}, 7.0f), 0xFFFFFF);
    }
}

constexpr std::uint32_t kOnTop = 0x7BE36A;
constexpr std::uint32_t kOnBottom = 0x34B64C;
constexpr std::uint32_t kOnLip = 0x1F7F34;
constexpr std::uint32_t kOffTop = 0xC9D0DA;
constexpr std::uint32_t kOffBottom = 0x98A2B3;
constexpr std::uint32_t kOffLip = 0x677286;

}  // namespace

std::string PanelSpritePath(PanelSprite sprite) {
    switch (sprite) {
        case PanelSprite::SoundOn:
            return "Sprites/Ui/SoundOn";
        case PanelSprite::SoundOff:
            return "Sprites/Ui/SoundOff";
        case PanelSprite::HapticsOn:
            return "Sprites/Ui/HapticsOn";
        case PanelSprite::HapticsOff:
            return "Sprites/Ui/HapticsOff";
        case PanelSprite::Close:
            return "Sprites/Ui/Close";
    }
    return "Sprites/Ui/Close";
}

// Starts from a transparent canvas and paints the knob before its symbol. A new enumerator needs a
// case here and in PanelSpritePath, and a place in the list in RegisterPanelSprites.
std::shared_ptr<engine::Texture> BuildPanelSpriteTexture(PanelSprite sprite) {
    Canvas c(kPanelSpriteSize);
    switch (sprite) {
        case PanelSprite::SoundOn:
            Knob(c, kOnTop, kOnBottom, kOnLip);
            PaintSpeaker(c, true);
            break;
        case PanelSprite::SoundOff:
            Knob(c, kOffTop, kOffBottom, kOffLip);
            PaintSpeaker(c, false);
            break;
        case PanelSprite::HapticsOn:
            Knob(c, kOnTop, kOnBottom, kOnLip);
            PaintPhone(c, true, 0x58CD5B);
            break;
        case PanelSprite::HapticsOff:
            Knob(c, kOffTop, kOffBottom, kOffLip);
            // The midpoint between kOffTop and kOffBottom, so the flat gap blends with the
            // gradient around the middle of the knob; change it together with them.
            PaintPhone(c, false, 0xB1B9C6);
            break;
        case PanelSprite::Close:
            Knob(c, 0xFF7A6B, 0xE53935, 0xA52421);
            c.Fill(Segment({44.0f, 44.0f}, {84.0f, 84.0f}, 14.0f), 0xFFFFFF);
            c.Fill(Segment({44.0f, 84.0f}, {84.0f, 44.0f}, 14.0f), 0xFFFFFF);
            break;
    }
    return c.ToTexture(PanelSpritePath(sprite));
}

void RegisterPanelSprites(engine::Resources& res) {
    for (PanelSprite s : {PanelSprite::SoundOn, PanelSprite::SoundOff, PanelSprite::HapticsOn,
                          PanelSprite::HapticsOff, PanelSprite::Close}) {
        // The builder captures the enumerator by value, since the loop variable is gone by the
        // time a later call could run it.
        res.RegisterAsset<engine::Texture>(
            PanelSpritePath(s),
            [s]() -> std::shared_ptr<engine::Texture> { return BuildPanelSpriteTexture(s); });
    }
}

// Only names the texture and does not build it, so the path has to be registered for the texture
// to be found.
engine::SpritePtr MakePanelSprite(PanelSprite sprite) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = PanelSpritePath(sprite);
    s->texture = s->name;
    s->rect = {0.0f, 0.0f, static_cast<float>(kPanelSpriteSize),
               static_cast<float>(kPanelSpriteSize)};
    return s;
}

}  // namespace content
