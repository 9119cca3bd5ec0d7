/*
 * Paints the UI's sprites as textures in code and builds the game, result and danger panels as
 * trees of nodes. The painters measure each pixel's signed distance to a shape and turn it into
 * edge coverage. InfoOf ties a Skin to its path, size and border, and both RegisterUiSprites and
 * MakeSprite read it, so a sprite names the same texture that was registered. The panel builders
 * stack the uikit helpers and leave pointers to the finished nodes in their panel components,
 * which drive them afterwards. RegisterPanelTemplates hooks all of it into the resources, and
 * BuildMainCanvas sets up the 1080 x 1920 canvas whose units the panel sizes are written in.
 */
#include "content/UiTemplates.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/DebugPanelTemplates.h"
#include "content/SettingPanelTemplate.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Texture.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/CountUpText.h"
#include "ui/DangerTips.h"
#include "ui/HoldHint.h"
#include "ui/PadInvite.h"
#include "ui/PressPulse.h"
#include "ui/RunHudFade.h"
#include "ui/SpeedUpBadge.h"
#include "ui/StaminaGauge.h"
#include "ui/UIGamePanel.h"
#include "ui/UIResultPanel.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::SpritePtr;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::Vec2;

namespace uikit {

namespace {

// Channels as 0 to 1 floats without alpha, so blends are worked out before anything is rounded to
// bytes.
struct Rgb {
    float r, g, b;
};

// Reads 0xRRGGBB and ignores the bits above it: 0xFF8C1F gives 1.0, 140/255 = 0.549 and 31/255 =
// 0.122.
Rgb RgbOf(std::uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
            static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f};
}

// Gives a at t = 0 and b at t = 1. It does not clamp t, so callers must keep it within 0 to 1.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Packs red into the top byte and alpha into the lowest, unlike the 0xRRGGBB constants that RgbOf
// reads. Full red at alpha 0.5 becomes 0xFF000080, since 0.5 * 255 + 0.5 truncates to 128. The
// clamp keeps a channel slightly out of range from spilling into its neighbour.
std::uint32_t Pack(Rgb c, float a) {
    const auto byte = [](float v) {
        // Half up by hand: the library's rounding is a call per channel.
        return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return (byte(c.r) << 24) | (byte(c.g) << 16) | (byte(c.b) << 8) | byte(a);
}

// The skins are painted while the game starts, a call per pixel, so these stay
// plain: the library's hypot guards against overflow these lengths never meet.
float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Signed distance from a point to a rounded box given by its corners (negative inside).
float RoundBoxDistance(float px, float py, float x0, float y0, float x1, float y1, float radius) {
    // The box is shrunk by the radius to a core with square corners, and the radius is taken off
    // the distance at the end, which rounds the corners. The radius may be at most half the
    // shorter side, or the core's half size turns negative. For a 128 square with radius 56 the
    // core reaches 8 from the centre, so the centre itself measures -8 - 56 = -64.
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    const float qx = std::fabs(px - cx) - ((x1 - x0) * 0.5f - radius);
    const float qy = std::fabs(py - cy) - ((y1 - y0) * 0.5f - radius);
    // Beyond a corner of the core both parts count and give a round arc; beside an edge only one
    // is positive and the distance is straight.
    const float outside = Length(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The min term is nonzero only inside the core, where the outside length is 0, so the distance
    // keeps falling towards the middle.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Turns a distance at a pixel's centre into alpha over a ramp one pixel wide: -0.5 or less is
// solid, 0 is half, 0.5 or more is empty. The distance must be in pixels, or the edge comes out
// blurred or jagged.
float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Rows of Texture run from the top; the generators think in y-up like the canvas.
void Put(engine::Texture& t, int x, int yUp, Rgb c, float a) {
    // In a texture 128 high, yUp 0 goes to row 127 and yUp 127 to row 0.
    t.SetPixel(x, t.height - 1 - yUp, Pack(c, a));
}

// Painted in plain white so that each Image can give it its own colour. A radius of half the size
// turns the square into a disc, which is how the Circle skin is made.
std::shared_ptr<engine::Texture> RoundRectTexture(const std::string& name, int size, float radius) {
    auto t = engine::Texture::Make(name, size, size);
    const float s = static_cast<float>(size);
    // Symmetric both ways: a quarter is worked out and put in all four.
    const int half = (size + 1) / 2;
    // Rounding half up takes in the middle row and column of an odd size. For size 5 the loop
    // covers 0 to 2, and pixel 2 is its own mirror, so it is just written again with the same
    // value.
    for (int y = 0; y < half; ++y) {
        for (int x = 0; x < half; ++x) {
            const float d = RoundBoxDistance(static_cast<float>(x) + 0.5f,
                                             static_cast<float>(y) + 0.5f, 0, 0, s, s, radius);
            const float a = Coverage(d);
            for (const int px : {x, size - 1 - x}) {
                for (const int py : {y, size - 1 - y}) {
                    Put(*t, px, py, {1, 1, 1}, a);
                }
            }
        }
    }
    return t;
}

// A raised face: a vertical gradient with a soft gloss band on top, over a
// darker lip that shows below it, so the button reads as pressable.
constexpr int kFaceSize = 128;
// Height of the lip in pixels. It makes the raised textures 144 high, deepens their bottom border
// in InfoOf and lifts the label in AddButton, so those three follow a change here.
constexpr int kLip = 16;
// kRaisedSide is derived from this, so the slice borders keep enclosing the rounded corners when
// it changes.
constexpr float kFaceRadius = 48.0f;

// Draws two equal 128 x 128 rounded boxes, the lip from height 0 to 128 and the face from 16 to
// 144. The face is laid over the lip, which leaves the lip visible only along the bottom. The
// colours are 0xRRGGBB.
std::shared_ptr<engine::Texture> RaisedTexture(const std::string& name, std::uint32_t top,
                                               std::uint32_t bottom, std::uint32_t lip) {
    const int w = kFaceSize;
    const int h = kFaceSize + kLip;
    auto t = engine::Texture::Make(name, w, h);
    const Rgb topC = RgbOf(top);
    const Rgb bottomC = RgbOf(bottom);
    const Rgb lipC = RgbOf(lip);
    const Rgb white{1, 1, 1};
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const float lipTop = static_cast<float>(kFaceSize);
    const float faceBottom = static_cast<float>(kLip);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float lipA = Coverage(RoundBoxDistance(px, py, 0, 0, fw, lipTop, kFaceRadius));
            const float faceA =
                Coverage(RoundBoxDistance(px, py, 0, faceBottom, fw, fh, kFaceRadius));
            // Runs from 0 at the top to 1 at the face's bottom edge; a height of 80 gives (144 -
            // 80) / 128 = 0.5. The clamp holds the 16 rows of lip under the face at the bottom
            // colour.
            const float along = std::clamp((fh - py) / (fh - faceBottom), 0.0f, 1.0f);
            Rgb face = Mix(topC, bottomC, along);
            // The gloss spans heights 92 to 134 of 144. That lies in the top 52 pixels, which the
            // sliced border keeps unstretched, so the band stays equally thick on a tall button.
            const float gloss =
                Coverage(RoundBoxDistance(px, py, 14, fh - 52, fw - 14, fh - 10, 20.0f));
            face = Mix(face, white, 0.28f * gloss);
            // Alpha of the face drawn over the lip: the lip adds only where the face does not
            // cover.
            const float a = faceA + lipA * (1.0f - faceA);
            // An empty pixel has to leave here, because the lip's share below is divided by this
            // alpha.
            if (a <= 0.0f) {
                Put(*t, x, y, face, 0.0f);
                continue;
            }
            // The stored colour is not multiplied by alpha, so the lip's contribution is divided
            // by the total. With the face at 0.5 over a solid lip, a is 1 and the share is 0.5, an
            // even mix along the face's lower edge.
            const float lipShare = lipA * (1.0f - faceA) / a;
            Put(*t, x, y, Mix(face, lipC, lipShare), a);
        }
    }
    return t;
}

// The glow depends on the nearest edge alone and fades out at 60 pixels, inside the 62-pixel
// border InfoOf gives it. The middle slice is therefore fully clear, and the side slices do not
// change along the direction they stretch in. Raising the reach past the border would break both.
std::shared_ptr<engine::Texture> VignetteTexture(const std::string& name) {
    constexpr int size = 128;
    constexpr float reach = 60.0f;
    auto t = engine::Texture::Make(name, size, size);
    const Rgb red = RgbOf(0xFF1E1E);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float edge = std::min(std::min(px, py), std::min(size - px, size - py));
            // Squaring k makes the fade steep near the edge and gentle further in: 30 pixels in, k
            // is 0.5 and the alpha 0.85 * 0.25 = 0.21.
            const float k = std::clamp(1.0f - edge / reach, 0.0f, 1.0f);
            Put(*t, x, y, red, 0.85f * k * k);
        }
    }
    return t;
}

// The band runs from 50 to 62 pixels off the centre, which leaves 2 pixels clear before the
// texture's edge for the smoothed rim.
std::shared_ptr<engine::Texture> RingTexture(const std::string& name) {
    constexpr int size = 128;
    constexpr float radius = 56.0f;
    constexpr float halfWidth = 6.0f;
    auto t = engine::Texture::Make(name, size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float r =
                Length(static_cast<float>(x) + 0.5f - 64.0f, static_cast<float>(y) + 0.5f - 64.0f);
            // Distance to the band: -6 on its centre line at 56, and 0 at 50 and 62, where the
            // coverage is one half.
            Put(*t, x, y, {1, 1, 1}, Coverage(std::fabs(r - radius) - halfWidth));
        }
    }
    return t;
}

// Distance to a segment from a to b thickened by the radius. h is the nearest point's place along
// the segment, clamped so that beyond the ends the distance is to the end itself, which rounds
// them. The two ends must differ, since the squared length is the divisor. PolygonTexture passes
// radius 0 to get the plain distance to an edge.
float CapsuleDistance(float px, float py, float ax, float ay, float bx, float by, float radius) {
    const float abx = bx - ax;
    const float aby = by - ay;
    const float h =
        std::clamp(((px - ax) * abx + (py - ay) * aby) / (abx * abx + aby * aby), 0.0f, 1.0f);
    return Length(px - ax - abx * h, py - ay - aby * h) - radius;
}

// A hand seen from the back with the index finger up: white, with a dark rim so
// it reads on sand, snow and grass alike.
std::shared_ptr<engine::Texture> FingerTexture(const std::string& name) {
    constexpr int size = 128;
    constexpr float rim = 5.0f;
    auto t = engine::Texture::Make(name, size, size);
    const Rgb ink = RgbOf(0x1B2340);
    const Rgb white{1, 1, 1};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // The smallest of the distances joins the shapes into one outline, so no rim is drawn
            // where they overlap. The index finger ends at height 112 + 11 = 123, and the 5-pixel
            // rim takes it to 128, the top of the texture; a longer finger would be cut off.
            float d = CapsuleDistance(px, py, 58, 58, 58, 112, 11);            // index
            d = std::min(d, RoundBoxDistance(px, py, 36, 6, 100, 66, 18.0f));  // palm
            d = std::min(d, CapsuleDistance(px, py, 76, 58, 78, 68, 10));      // knuckle
            d = std::min(d, CapsuleDistance(px, py, 92, 52, 94, 60, 9));       // knuckle
            d = std::min(d, CapsuleDistance(px, py, 38, 40, 24, 62, 9));       // thumb
            // The rim is the same shape grown by 5 pixels, so outer is at least as large as inner
            // and their ratio stays within 0 to 1.
            const float outer = Coverage(d - rim);
            const float inner = Coverage(d);
            // Pixels with no cover are written here, before the division by outer.
            if (outer <= 0.0f) {
                Put(*t, x, y, white, 0.0f);
                continue;
            }
            // In the hand the ratio is 1 and gives white, in the rim it is 0 and gives ink. On the
            // line between them, inner 0.5 over outer 1 gives an even mix.
            Put(*t, x, y, Mix(ink, white, inner / outer), outer);
        }
    }
    return t;
}

// A filled polygon of up to 16 corners (y up, 128-pixel square), edges smoothed.
std::shared_ptr<engine::Texture> PolygonTexture(const std::string& name, const float* vx,
                                                const float* vy, int n) {
    constexpr int size = 128;
    auto t = engine::Texture::Make(name, size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            bool inside = false;
            float edge = 1e9f;
            // j trails i and starts at the last corner, so the closing edge is tested too.
            for (int i = 0, j = n - 1; i < n; j = i++) {
                // Even-odd test: an edge that a ray to the right crosses flips the state. A level
                // edge fails the first comparison, so the division by the height difference cannot
                // meet zero.
                if ((vy[i] > py) != (vy[j] > py) &&
                    px < (vx[j] - vx[i]) * (py - vy[i]) / (vy[j] - vy[i]) + vx[i]) {
                    inside = !inside;
                }
                // The nearest edge gives only the size of the distance; the crossing test above
                // supplies its sign.
                edge = std::min(edge, CapsuleDistance(px, py, vx[i], vy[i], vx[j], vy[j], 0.0f));
            }
            Put(*t, x, y, {1, 1, 1}, Coverage(inside ? -edge : edge));
        }
    }
    return t;
}

// Outer points lie 60 pixels from (64, 62) and inner ones 25, so the star's top is at height 122
// and its two feet at about 13.
std::shared_ptr<engine::Texture> StarTexture(const std::string& name) {
    // Ten corners, outer and inner in turn, the first straight up.
    float vx[10];
    float vy[10];
    for (int i = 0; i < 10; ++i) {
        // Starts a quarter turn up and steps by 36 degrees. Corner 0 lands at (64, 122); corner 5
        // points straight down on the inner radius, at (64, 37), the notch between the feet.
        const float a = 1.5707963f + static_cast<float>(i) * 0.62831853f;
        const float r = i % 2 == 0 ? 60.0f : 25.0f;
        vx[i] = 64.0f + r * std::cos(a);
        vy[i] = 62.0f + r * std::sin(a);
    }
    return PolygonTexture(name, vx, vy, 10);
}

// The corners follow the outline from the upper tip at (80, 124) down through the lower tip at
// (46, 4) and back. Their order matters, since neighbours in the lists are joined by an edge.
std::shared_ptr<engine::Texture> BoltTexture(const std::string& name) {
    static constexpr float vx[] = {80.0f, 34.0f, 60.0f, 46.0f, 96.0f, 68.0f};
    static constexpr float vy[] = {124.0f, 58.0f, 58.0f, 4.0f, 74.0f, 74.0f};
    return PolygonTexture(name, vx, vy, 6);
}

// A triangle pointing right, with its tip at (108, 64), half way up the texture.
std::shared_ptr<engine::Texture> ArrowTexture(const std::string& name) {
    static constexpr float vx[] = {30.0f, 108.0f, 30.0f};
    static constexpr float vy[] = {16.0f, 64.0f, 112.0f};
    return PolygonTexture(name, vx, vy, 3);
}

// What a sprite needs to know of a skin without touching its texture. The path points at a string
// literal, so holding the bare pointer is enough. Sizes and borders are in texture pixels and must
// agree with what the painters draw.
struct SkinInfo {
    const char* path;
    int width;
    int height;
    engine::Vec4 border;  // left, bottom, right, top
};

// The corner radius and 4 pixels to spare, 52 in all. That leaves 128 - 104 = 24 columns to
// stretch, and 144 - 52 - 68 = 24 rows once the lip is added to the bottom border.
constexpr float kRaisedSide = kFaceRadius + 4.0f;

// The one place that ties a Skin to its path, size and slices. RoundRect's border of 60 encloses
// its 56-pixel corners and leaves 8 pixels to stretch. Zero borders go with shapes meant to be
// scaled whole.
SkinInfo InfoOf(Skin skin) {
    const engine::Vec4 raised{kRaisedSide, kRaisedSide + kLip, kRaisedSide, kRaisedSide};
    switch (skin) {
        case Skin::RoundRect:
            return {"Sprites/Ui/RoundRect", 128, 128, engine::Vec4(60.0f)};
        case Skin::Circle:
            return {"Sprites/Ui/Circle", 128, 128, engine::Vec4(0.0f)};
        case Skin::ButtonWhite:
            return {"Sprites/Ui/ButtonWhite", kFaceSize, kFaceSize + kLip, raised};
        case Skin::ButtonGreen:
            return {"Sprites/Ui/ButtonGreen", kFaceSize, kFaceSize + kLip, raised};
        case Skin::ButtonOrange:
            return {"Sprites/Ui/ButtonOrange", kFaceSize, kFaceSize + kLip, raised};
        case Skin::ButtonBlue:
            return {"Sprites/Ui/ButtonBlue", kFaceSize, kFaceSize + kLip, raised};
        case Skin::TitleGold:
            return {"Sprites/Ui/TitleGold", kFaceSize, kFaceSize + kLip, raised};
        case Skin::TitleSlate:
            return {"Sprites/Ui/TitleSlate", kFaceSize, kFaceSize + kLip, raised};
        case Skin::Vignette:
            return {"Sprites/Ui/Vignette", 128, 128, engine::Vec4(62.0f)};
        case Skin::Ring:
            return {"Sprites/Ui/Ring", 128, 128, engine::Vec4(0.0f)};
        case Skin::Finger:
            return {"Sprites/Ui/Finger", 128, 128, engine::Vec4(0.0f)};
        case Skin::Star:
            return {"Sprites/Ui/Star", 128, 128, engine::Vec4(0.0f)};
        case Skin::Bolt:
            return {"Sprites/Ui/Bolt", 128, 128, engine::Vec4(0.0f)};
        case Skin::Arrow:
            return {"Sprites/Ui/Arrow", 128, 128, engine::Vec4(0.0f)};
    }
    // Reached only by a value that matches none of the cases. Leaving out a default label lets a
    // compiler warn when a new Skin has no case above.
    return {"Sprites/Ui/RoundRect", 128, 128, engine::Vec4(60.0f)};
}

}  // namespace

// Registration takes its keys from here, and MakeSprite reads the same table, so the two cannot
// drift apart.
std::string SkinTexturePath(Skin skin) {
    return InfoOf(skin).path;
}

// Registers one painter per skin under its texture path. A new Skin needs an entry here as well as
// a case in InfoOf, or its sprites name a texture nobody registered.
void RegisterUiSprites(engine::Resources& res) {
    using TexturePtr = std::shared_ptr<engine::Texture>;
    const auto raised = [&res](Skin skin, std::uint32_t top, std::uint32_t bottom,
                               std::uint32_t lip) {
        const std::string path = SkinTexturePath(skin);
        // The path and colours are captured by value because the painter is handed to the
        // resources and can outlive this call.
        res.RegisterAsset<engine::Texture>(path, [path, top, bottom, lip]() -> TexturePtr {
            return RaisedTexture(path, top, bottom, lip);
        });
    };
    res.RegisterAsset<engine::Texture>(SkinTexturePath(Skin::RoundRect), []() -> TexturePtr {
        return RoundRectTexture(SkinTexturePath(Skin::RoundRect), 128, 56.0f);
    });
    // Radius 64 on a 128 square leaves no straight sides, which makes a disc.
    res.RegisterAsset<engine::Texture>(SkinTexturePath(Skin::Circle), []() -> TexturePtr {
        return RoundRectTexture(SkinTexturePath(Skin::Circle), 128, 64.0f);
    });
    res.RegisterAsset<engine::Texture>(SkinTexturePath(Skin::Vignette), []() -> TexturePtr {
        return VignetteTexture(SkinTexturePath(Skin::Vignette));
    });
    res.RegisterAsset<engine::Texture>(SkinTexturePath(Skin::Ring), []() -> TexturePtr {
        return RingTexture(SkinTexturePath(Skin::Ring));
    });
    res.RegisterAsset<engine::Texture>(SkinTexturePath(Skin::Finger), []() -> TexturePtr {
        return FingerTexture(SkinTexturePath(Skin::Finger));
    });
    res.RegisterAsset<engine::Texture>(SkinTexturePath(Skin::Star), []() -> TexturePtr {
        return StarTexture(SkinTexturePath(Skin::Star));
    });
    res.RegisterAsset<engine::Texture>(SkinTexturePath(Skin::Bolt), []() -> TexturePtr {
        return BoltTexture(SkinTexturePath(Skin::Bolt));
    });
    res.RegisterAsset<engine::Texture>(SkinTexturePath(Skin::Arrow), []() -> TexturePtr {
        return ArrowTexture(SkinTexturePath(Skin::Arrow));
    });
    // The colours go top, bottom, lip, and each set darkens in that order, which gives the face
    // its raised look.
    raised(Skin::ButtonWhite, 0xFFFFFF, 0xE8E8E8, 0xA9A9A9);
    raised(Skin::ButtonGreen, 0x8BE35B, 0x4FC032, 0x2E8A1E);
    raised(Skin::ButtonOrange, 0xFFC24A, 0xFF8C1F, 0xC65B0B);
    raised(Skin::ButtonBlue, 0x6EC8FF, 0x2F8FEA, 0x1C5FA8);
    raised(Skin::TitleGold, 0xFFE066, 0xFFB020, 0xC98300);
    raised(Skin::TitleSlate, 0xA9B7CE, 0x7186A6, 0x4B5C7B);
}

// Makes a new sprite on each call and stores only the texture's path. Borders are drawn at pixels
// * 100 / pixelsPerUnit, so callers pass 60 * 100 / r to get RoundRect corners r units wide: for r
// = 75 that is 80, and 60 * 100 / 80 is 75 again.
SpritePtr MakeSprite(Skin skin, float pixelsPerUnit) {
    const SkinInfo info = InfoOf(skin);
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = info.path;
    sprite->texture = info.path;
    sprite->rect = {0.0f, 0.0f, static_cast<float>(info.width), static_cast<float>(info.height)};
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprite->border = info.border;
    return sprite;
}

// Alpha comes apart from the colour, as RgbOf drops anything above the low 24 bits.
Color Hex(std::uint32_t rgb, float alpha) {
    const Rgb c = RgbOf(rgb);
    return {c.r, c.g, c.b, alpha};
}

// The anchor serves as the pivot too, so pos is the offset from a point of the parent to the same
// point of the child. With kTop and {0, -24} the child's top edge lies 24 units below its
// parent's; with kBottom a positive y lifts it from the bottom edge.
GameObject* Node(Transform* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = engine::RectTransform::Of(go);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

// With the anchors on the parent's opposite corners, the size delta is the difference from the
// parent's size, so twice the inset comes off. An inset of 26 in a 170-unit disc leaves 118.
void Stretch(GameObject* go, float inset) {
    auto* rt = engine::RectTransform::Of(go);
    rt->SetAnchors(Vec2(0.0f), Vec2(1.0f));
    rt->SetPivot(Vec2(0.5f));
    rt->SetSizeDelta(Vec2(-2.0f * inset));
    rt->SetAnchoredPosition(Vec2(0.0f));
}

GameObject* Fill(Transform* parent, const std::string& name, float inset) {
    GameObject* go = GameObject::Create(name, parent);
    Stretch(go, inset);
    return go;
}

// A null sprite is allowed and gives a plain block of the colour. The image lets presses through;
// a caller that wants them has to switch the raycast target back on, as AddButton does.
Image* AddImage(GameObject* go, SpritePtr sprite, Color color) {
    auto* image = go->AddComponent<Image>();
    // The border is read before the move below, which leaves the pointer empty.
    if (sprite && sprite->hasBorder()) {
        image->SetType(engine::ImageType::Sliced);
    }
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

Text* AddText(GameObject* go, std::string_view text, int fontSize, Color color,
              TextAnchor alignment) {
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->SetColor(color);
    t->SetAlignment(alignment);
    t->SetRaycastTarget(false);
    return t;
}

// Builds the same text twice, the dark copy first and slightly lower. Only the front Text is
// returned, so a caller that changes its words later must also change the node named with "Shadow"
// at the end.
Text* AddCaption(Transform* parent, const std::string& name, std::string_view text, int fontSize,
                 Color color, Vec2 anchor, Vec2 size, Vec2 pos) {
    // The shadow drops by 7% of the font size but at least 3 units: size 40 would give 2.8 and
    // gets 3, size 100 gets 7.
    const float drop = std::max(3.0f, static_cast<float>(fontSize) * 0.07f);
    GameObject* shadow = Node(parent, name + "Shadow", anchor, size, pos + Vec2(0.0f, -drop));
    AddText(shadow, text, fontSize, Hex(0x000000, 0.35f));
    return AddText(Node(parent, name, anchor, size, pos), text, fontSize, color);
}

// One node carries the face image and the Button, with the label as its child. The three come back
// together, so a caller can restyle the face or the label without searching for them.
ButtonParts AddButton(Transform* parent, const std::string& name, SpritePtr face,
                      std::string_view label, int fontSize, Vec2 anchor, Vec2 size, Vec2 pos) {
    ButtonParts parts;
    GameObject* go = Node(parent, name, anchor, size, pos);
    parts.face = AddImage(go, std::move(face), Hex(0xFFFFFF));
    // The face is what a finger hits; the label lets presses through to it.
    parts.face->SetRaycastTarget(true);
    parts.button = go->AddComponent<engine::Button>();
    // Centred on the face above the lip.
    GameObject* labelGo = Fill(go->transform(), "Label");
    // The face spans heights 16 to 144, so its middle is at 80 while the whole sprite's is at 72:
    // half the lip, 8 units, at the sprite's own scale.
    engine::RectTransform::Of(labelGo)->SetAnchoredPosition(
        Vec2(0.0f, static_cast<float>(kLip) * 0.5f));
    parts.label = AddText(labelGo, label, fontSize, Hex(0xFFFFFF));
    return parts;
}

// The parts are sized from side and keep their proportions: at 200 the ring is 180, the finger
// 132, shifted by 12 and -20, and the dip 20. PressPulse on the root is given the ring and the
// finger to animate.
GameObject* AddPressFinger(Transform* parent, const std::string& name, Vec2 anchor, float side,
                           Vec2 pos) {
    GameObject* root = Node(parent, name, anchor, {side, side}, pos);
    // A dark disc under it keeps the white finger and the ring clear of bright sand and snow.
    AddImage(Fill(root->transform(), "Disc"), MakeSprite(Skin::Circle), Hex(0x101830, 0.55f));
    GameObject* ring =
        Node(root->transform(), "Ring", kCenter, {side * 0.9f, side * 0.9f}, {0.0f, 0.0f});
    AddImage(ring, MakeSprite(Skin::Ring), Hex(0xFFE066));
    GameObject* finger = Node(root->transform(), "Finger", kCenter, {side * 0.66f, side * 0.66f},
                              {side * 0.06f, -side * 0.1f});
    AddImage(finger, MakeSprite(Skin::Finger), Hex(0xFFFFFF));
    auto* pulse = root->AddComponent<PressPulse>();
    pulse->ring = ring;
    pulse->finger = finger;
    pulse->fingerDip = side * 0.1f;
    return root;
}

GameObject* AddHoldPlate(Transform* parent, const std::string& name, Vec2 anchor, Vec2 size,
                         Vec2 pos, std::string_view title, std::string_view line) {
    GameObject* root = Node(parent, name, anchor, size, pos);
    AddImage(Fill(root->transform(), "Plate"), MakeSprite(Skin::RoundRect), Hex(0x101830, 0.82f));
    const float side = size.y;
    const bool two = !line.empty();
    // The anchor is also the pivot, so 0.68 does not put the title's centre at 129 of 190. The
    // 95-unit box is hung by its own 68% point, which brings its centre to about 112, above the
    // second line's at about 64.
    GameObject* titleGo = Node(root->transform(), "Title", {0.5f, two ? 0.68f : 0.5f},
                               {size.x - 40.0f, side * 0.5f}, {0.0f, 0.0f});
    AddText(titleGo, title, static_cast<int>(side * (two ? 0.36f : 0.42f)), Hex(0xFFFFFF));
    if (two) {
        GameObject* lineGo = Node(root->transform(), "Line", {0.5f, 0.25f},
                                  {size.x - 40.0f, side * 0.34f}, {0.0f, 0.0f});
        AddText(lineGo, line, static_cast<int>(side * 0.24f), Hex(0xFFE49A));
    }
    return root;
}

}  // namespace uikit

namespace {

using uikit::Hex;
using uikit::kBottom;
using uikit::kBottomLeft;
using uikit::kCenter;
using uikit::kLeft;
using uikit::kTop;
using uikit::kTopLeft;
using uikit::Skin;

// A paw print in a disc: the team's mark.
void AddPaw(Transform* parent, float scale, Color pad) {
    // Scales a dot's size and place together, so the paw keeps its shape. Uneven sizes stretch the
    // circle sprite into ovals.
    const auto dot = [&](const char* name, Vec2 pos, Vec2 size) {
        uikit::AddImage(uikit::Node(parent, name, kCenter, size * scale, pos * scale),
                        uikit::MakeSprite(Skin::Circle), pad);
    };
    dot("Pad", {0.0f, -12.0f}, {48.0f, 40.0f});
    dot("ToeA", {-27.0f, 12.0f}, {19.0f, 23.0f});
    dot("ToeB", {-9.0f, 26.0f}, {19.0f, 23.0f});
    dot("ToeC", {9.0f, 26.0f}, {19.0f, 23.0f});
    dot("ToeD", {27.0f, 12.0f}, {19.0f, 23.0f});
}

// Panels fill the canvas and carry their group fader from the start.
void PanelRoot(GameObject& root) {
    uikit::Stretch(&root);
    root.AddComponent<engine::CanvasGroup>();
}

// "TAP!" over the speed-up pad in view: a finger tapping it and a ring around it.
void BuildPadInvite(Transform* parent) {
    GameObject* area = uikit::Fill(parent, "PadInvite");
    // The component sits on the area, outside the marker it is given, so switching the marker off
    // does not switch the component off with it.
    auto* invite = area->AddComponent<PadInvite>();
    GameObject* marker =
        uikit::Node(area->transform(), "PadMarker", kCenter, {240.0f, 240.0f}, {0.0f, 0.0f});
    GameObject* ring =
        uikit::Node(marker->transform(), "Ring", kCenter, {240.0f, 240.0f}, {0.0f, 0.0f});
    uikit::AddImage(ring, uikit::MakeSprite(Skin::Ring), Hex(0xFFFFFF));
    // The fingertip lands on the pad.
    GameObject* finger =
        uikit::Node(marker->transform(), "Finger", kCenter, {170.0f, 170.0f}, {14.0f, -70.0f});
    // The finger's tip is 123 of 128 pixels up its texture, which at 170 units is 78 above the
    // node's middle. Lowered by 70, it ends about 8 above the marker's centre.
    uikit::AddImage(finger, uikit::MakeSprite(Skin::Finger), Hex(0xFFFFFF));
    auto* pulse = marker->AddComponent<PressPulse>();
    pulse->ring = ring;
    pulse->finger = finger;
    pulse->period = 0.7f;
    pulse->fingerDip = 20.0f;
    GameObject* label =
        uikit::Node(marker->transform(), "TapLabel", kCenter, {200.0f, 80.0f}, {0.0f, 170.0f});
    // 60 * 100 / 40 draws the corners 40 units wide, half the label's height of 80, so its ends
    // are round.
    uikit::AddImage(label, uikit::MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 40.0f),
                    Hex(0xFFD21A));
    uikit::AddText(uikit::Fill(label->transform(), "tapText"), "TAP!", 52, Hex(0x1B2340));
    marker->SetActive(false);
    invite->marker = marker;
}

// A running speed-up: a bolt in a ring that empties with the time it has left.
void BuildSpeedUpBadge(Transform* parent) {
    // The badge stands 500 to 600 units above the bottom edge, between the stamina gauge's body,
    // which ends at 480, and the danger warning, which starts at 600. Check those two before
    // moving it.
    GameObject* badge =
        uikit::Node(parent, "SpeedUpBadge", kBottom, {460.0f, 100.0f}, {0.0f, 500.0f});
    auto* component = badge->AddComponent<SpeedUpBadge>();
    GameObject* body = uikit::Fill(badge->transform(), "Body");
    uikit::AddImage(body, uikit::MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 50.0f),
                    Hex(0x0B6E8C, 0.92f));
    GameObject* dial = uikit::Node(body->transform(), "Dial", kLeft, {92.0f, 92.0f}, {4.0f, 0.0f});
    uikit::AddImage(dial, uikit::MakeSprite(Skin::Circle), Hex(0x1B2340));
    // A whole disc, of which the 66-unit face on top leaves a ring (92 - 66) / 2 = 13 units wide.
    // Emptying the disc by angle therefore looks like a ring running down.
    engine::Image* timer = uikit::AddImage(uikit::Fill(dial->transform(), "speedUpTimer"),
                                           uikit::MakeSprite(Skin::Circle), Hex(0x3AE0FF));
    timer->SetType(engine::ImageType::Filled);
    timer->SetFillMethod(engine::FillMethod::Radial360);
    timer->SetFillAmount(1.0f);
    GameObject* face = uikit::Node(dial->transform(), "Face", kCenter, {66.0f, 66.0f});
    uikit::AddImage(face, uikit::MakeSprite(Skin::Circle), Hex(0xFFC61A));
    uikit::AddImage(uikit::Fill(face->transform(), "Bolt", 10.0f), uikit::MakeSprite(Skin::Bolt),
                    Hex(0xFFFFFF));
    GameObject* text = uikit::Fill(body->transform(), "speedUpText");
    // Moves only the left edge, past the dial that ends at 4 + 92 = 96, so the text centres in the
    // space that remains.
    engine::RectTransform::Of(text)->SetOffsetMin({100.0f, 0.0f});
    uikit::AddText(text, "SPEED UP!", 50, Hex(0xFFFFFF));
    // Only the body is hidden; the badge node with its component stays on.
    body->SetActive(false);
    component->body = body;
    component->speedUpTimer = timer;
}

// The stamina bar low on the screen, where the empty runway leaves room.
void BuildStaminaGauge(Transform* parent) {
    GameObject* gauge =
        uikit::Node(parent, "StaminaGauge", kBottom, {860.0f, 120.0f}, {0.0f, 360.0f});
    auto* component = gauge->AddComponent<StaminaGauge>();
    GameObject* body = uikit::Fill(gauge->transform(), "Body");
    component->pulse = body;
    uikit::AddImage(body, uikit::MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 60.0f),
                    Hex(0x101830, 0.72f));
    // A bolt badge at the left says what the bar is without a word.
    GameObject* badge =
        uikit::Node(body->transform(), "Badge", kLeft, {96.0f, 96.0f}, {12.0f, 0.0f});
    uikit::AddImage(badge, uikit::MakeSprite(Skin::Circle), Hex(0xFFC61A));
    uikit::AddImage(uikit::Fill(badge->transform(), "Bolt", 14.0f), uikit::MakeSprite(Skin::Bolt),
                    Hex(0xFFFFFF));

    // Starts 16 units after the badge, which ends at 108, and stops at 834 of the gauge's 860.
    GameObject* track =
        uikit::Node(body->transform(), "Track", kLeft, {710.0f, 56.0f}, {124.0f, 0.0f});
    uikit::AddImage(track, uikit::MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 28.0f),
                    Hex(0x000000, 0.45f));
    // Filled images draw unsliced: plain blocks inside the rounded track.
    const auto bar = [&](const char* name, Color color, int origin) {
        // Both bars take the same room in the track: 710 x 56 less 28 and 16 gives 682 x 40, a
        // margin of 14 at the ends and 8 above and below. The origin sets the end a bar fills
        // from, so the stamina left and the stamina lost grow from opposite ends.
        GameObject* go = uikit::Fill(track->transform(), name);
        engine::RectTransform::Of(go)->SetSizeDelta({-28.0f, -16.0f});
        engine::Image* image = uikit::AddImage(go, nullptr, color);
        image->SetType(engine::ImageType::Filled);
        image->SetFillMethod(engine::FillMethod::Horizontal);
        image->SetFillOrigin(origin);
        return image;
    };
    // The colour comes from the component's own field, so the bar starts out in the shade the
    // gauge counts as full.
    component->staminaBar = bar("staminaBar", component->fullColor, 0);
    // Striped grey would be nicer; a dark red says "gone" plainly enough.
    engine::Image* lost = bar("staminaLost", Hex(0x5A1E28, 0.95f), 1);
    // Nothing is lost at the start, so this bar opens empty while the other covers the track.
    lost->SetFillAmount(0.0f);
    component->staminaLost = lost;

    // Hung by its top edge 54 units above the body's, so of its 60 units only the lowest 6 overlap
    // the gauge.
    GameObject* low =
        uikit::Node(body->transform(), "LowLabel", kTop, {300.0f, 60.0f}, {0.0f, 54.0f});
    uikit::AddImage(low, uikit::MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 30.0f), Hex(0xE53935));
    uikit::AddText(uikit::Fill(low->transform(), "lowText"), "LOW! LET GO", 36, Hex(0xFFFFFF));
    low->SetActive(false);
    component->lowLabel = low;
}

void BuildGamePanel(GameObject& root) {
    PanelRoot(root);
    auto* panel = root.AddComponent<UIGamePanel>();

    // The run's read-outs, faded out together when the run is over.
    GameObject* hud = uikit::Fill(root.transform(), "RunHud");
    hud->AddComponent<RunHudFade>();

    // The counter pill under the home panel's top bar.
    GameObject* tip =
        uikit::Node(hud->transform(), "footstepTip", kTop, {440.0f, 150.0f}, {0.0f, -375.0f});
    // Borders of 75 units make the ends half discs.
    uikit::AddImage(tip, uikit::MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 75.0f),
                    Hex(0x101830, 0.55f));
    // 118 units in a pill of 150 leaves 16 above and below, the same as the 16 on the left, so the
    // disc sits evenly in the round end.
    GameObject* badge =
        uikit::Node(tip->transform(), "PawBadge", kLeft, {118.0f, 118.0f}, {16.0f, 0.0f});
    uikit::AddImage(badge, uikit::MakeSprite(Skin::Circle), Hex(0xFFB627));
    AddPaw(badge->transform(), 1.05f, Hex(0x6B3B1A));
    // Both texts start at 158, which is 24 past the badge's right edge. Their heights fill the
    // pill exactly: 10 + 44 from the top, and 92 + 4 from the bottom, make 150.
    uikit::AddText(
        uikit::Node(tip->transform(), "StepsLabel", kTopLeft, {260.0f, 44.0f}, {158.0f, -10.0f}),
        "STEPS LEFT", 32, Hex(0xFFE49A), TextAnchor::MiddleLeft);
    panel->footstepsText = uikit::AddText(uikit::Node(tip->transform(), "footstepsText",
                                                      kBottomLeft, {260.0f, 92.0f}, {158.0f, 4.0f}),
                                          "0", 78, Hex(0xFFFFFF), TextAnchor::MiddleLeft);
    panel->footstepTip = tip;

    // The invite and the hold hint hang from the root, while the gauge and the badge hang from the
    // hud. Only what is under the hud belongs to the group that fades when the run ends.
    BuildPadInvite(root.transform());
    BuildStaminaGauge(hud->transform());
    BuildSpeedUpBadge(hud->transform());

    GameObject* hint = uikit::AddHoldPlate(root.transform(), "HoldHint", kBottom, {820.0f, 190.0f},
                                           {0.0f, 140.0f}, "HOLD TO PULL", "LET GO TO REST");
    hint->AddComponent<HoldHint>();
}

void BuildResultPanel(GameObject& root) {
    PanelRoot(root);
    auto* panel = root.AddComponent<UIResultPanel>();
    // Both looks are made up front and kept on the panel, so it can change between win and loss
    // without building sprites. The nodes below start in the winning look.
    panel->successBtnSprite = uikit::MakeSprite(Skin::ButtonGreen);
    panel->failBtnSprite = uikit::MakeSprite(Skin::ButtonOrange);
    panel->successTitleSprite = uikit::MakeSprite(Skin::TitleGold);
    panel->failTitleSprite = uikit::MakeSprite(Skin::TitleSlate);

    // The dim darkens the run behind but, like every decoration, lets presses by.
    uikit::AddImage(uikit::Fill(root.transform(), "Dim"), nullptr, Hex(0x0A0D1E, 0.66f));
    const Vec2 cardSize{880.0f, 980.0f};
    // The shadow has the card's size and sits at 22 against the card's 40, so 18 units of it show
    // below.
    uikit::AddImage(uikit::Node(root.transform(), "CardShadow", kCenter, cardSize, {0.0f, 22.0f}),
                    uikit::MakeSprite(Skin::RoundRect), Hex(0x000000, 0.3f));
    GameObject* card = uikit::Node(root.transform(), "Card", kCenter, cardSize, {0.0f, 40.0f});
    uikit::AddImage(card, uikit::MakeSprite(Skin::RoundRect), Hex(0xFFF7E6));
    Transform* c = card->transform();

    // A gold star for a win, a spent bolt on slate for a loss.
    const auto emblem = [&](const char* name, std::uint32_t halo, std::uint32_t face, Skin mark,
                            std::uint32_t markColor) {
        // The halo shows as a rim of (220 - 170) / 2 = 25 units around the disc. Both emblems take
        // the same spot on the card, so showing both at once would put one over the other.
        GameObject* go = uikit::Node(c, name, kCenter, {220.0f, 220.0f}, {0.0f, 268.0f});
        uikit::AddImage(go, uikit::MakeSprite(Skin::Circle), Hex(halo));
        GameObject* disc = uikit::Node(go->transform(), "Disc", kCenter, {170.0f, 170.0f});
        uikit::AddImage(disc, uikit::MakeSprite(Skin::Circle), Hex(face));
        uikit::AddImage(uikit::Fill(disc->transform(), "Mark", 26.0f), uikit::MakeSprite(mark),
                        Hex(markColor));
        return go;
    };
    panel->winEmblem = emblem("winEmblem", 0xFFE7A8, 0xFFB627, Skin::Star, 0xFFFFFF);
    panel->lossEmblem = emblem("lossEmblem", 0xD9DEE8, 0x7D8AA5, Skin::Bolt, 0xC9D0DE);

    // The run in three numbers, each counted up after the one above it.
    const auto row = [&](const char* name, const char* label, float y, CountUpText::Format format,
                         float delay) {
        // Rows are 92 high and placed 104 apart, which leaves gaps of 12. Corners of 46, half the
        // height, round their ends.
        GameObject* go = uikit::Node(c, name, kCenter, {740.0f, 92.0f}, {0.0f, y});
        uikit::AddImage(go, uikit::MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 46.0f),
                        Hex(0xF2E4C4));
        GameObject* labelGo =
            uikit::Node(go->transform(), "Label", kLeft, {380.0f, 92.0f}, {32.0f, 0.0f});
        uikit::AddText(labelGo, label, 40, Hex(0x6B5A3E), TextAnchor::MiddleLeft);
        // Anchored and hung by the right edge, 32 units in, to mirror the label's 32 on the left.
        GameObject* valueGo = uikit::Node(go->transform(), std::string(name) + "Value",
                                          {1.0f, 0.5f}, {400.0f, 92.0f}, {-32.0f, 0.0f});
        // The first text goes through the counter's own formatter, so the zero is written the same
        // way as the numbers that follow it.
        uikit::AddText(valueGo, CountUpText::Write(format, 0.0), 54, Hex(0x27415E),
                       TextAnchor::MiddleRight);
        auto* count = valueGo->AddComponent<CountUpText>();
        count->format = format;
        count->delay = delay;
        // The counter goes to the panel; the row's node is needed only for the best distance,
        // which gets a tag placed on it.
        return std::pair{go, count};
    };
    panel->distanceValue =
        row("distance", "DISTANCE", 104.0f, CountUpText::Format::Distance, 0.0f).second;
    panel->earnedValue = row("earned", "EARNED", 0.0f, CountUpText::Format::Money, 0.3f).second;
    auto [bestRow, bestCount] = row("best", "BEST", -104.0f, CountUpText::Format::Distance, 0.6f);
    panel->bestValue = bestCount;
    GameObject* tag =
        uikit::Node(bestRow->transform(), "newBest", kCenter, {200.0f, 56.0f}, {-10.0f, 0.0f});
    uikit::AddImage(tag, uikit::MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 28.0f), Hex(0xE53935));
    uikit::AddText(uikit::Fill(tag->transform(), "newBestText"), "NEW BEST!", 32, Hex(0xFFFFFF));
    tag->SetActive(false);
    panel->newBestTag = tag;

    // The ribbon sits astride the card's top edge.
    GameObject* title = uikit::Node(c, "resultTitle", kTop, {800.0f, 190.0f}, {0.0f, 95.0f});
    panel->resultTitle = uikit::AddImage(title, panel->successTitleSprite, Hex(0xFFFFFF));
    GameObject* caption = uikit::Fill(title->transform(), "resultTitleText");
    // The title skins are raised faces too, so the text goes up by 8, half of kLip, as in
    // AddButton. The number is written out here and has to be changed by hand if kLip changes.
    engine::RectTransform::Of(caption)->SetAnchoredPosition({0.0f, 8.0f});
    panel->resultTitleText =
        uikit::AddText(caption, UIResultPanel::kSuccessTitle, 68, Hex(0xFFFFFF));
    panel->resultTips = AddTypedLine(c, "resultTips", {0.0f, -192.0f}, {820.0f, 64.0f}, 40);

    uikit::ButtonParts btn =
        uikit::AddButton(c, "resultBtn", panel->successBtnSprite, UIResultPanel::kNextText, 76,
                         kBottom, {620.0f, 190.0f}, {0.0f, 70.0f});
    // AddButton names this node "Label", so a lookup by name must use the new name instead.
    btn.label->gameObject()->SetName("btnText");
    panel->resultBtn = btn.button;
    panel->btnImg = btn.face;
    panel->btnText = btn.label;
}

void BuildDangerTips(GameObject& root) {
    uikit::Stretch(&root);
    auto* tips = root.AddComponent<DangerTips>();
    // Thick edges: the 62-pixel slices drawn three times as wide.
    tips->vignette =
        uikit::AddImage(uikit::Fill(root.transform(), "Vignette"),
                        uikit::MakeSprite(Skin::Vignette, 100.0f / 3.0f), Hex(0xFFFFFF));

    // Over the stamina gauge, where the eye already is, and clear of the distance sign.
    GameObject* banner =
        uikit::Node(root.transform(), "Warning", kBottom, {800.0f, 124.0f}, {0.0f, 600.0f});
    uikit::AddImage(banner, uikit::MakeSprite(Skin::RoundRect, 60.0f * 100.0f / 62.0f),
                    Hex(0xE53935, 0.94f));
    GameObject* badge =
        uikit::Node(banner->transform(), "Badge", kLeft, {96.0f, 96.0f}, {16.0f, 0.0f});
    uikit::AddImage(badge, uikit::MakeSprite(Skin::Circle), Hex(0xFFFFFF));
    uikit::AddText(uikit::Fill(badge->transform(), "Mark"), "!", 72, Hex(0xE53935));
    GameObject* label = uikit::Fill(banner->transform(), "Label");
    auto* labelRect = engine::RectTransform::Of(label);
    // The left edge clears the badge, which ends at 16 + 96 = 112, by 12 units, and the right edge
    // stays 24 inside the banner. The text centres between these, not on the whole banner.
    labelRect->SetOffsetMin({124.0f, 0.0f});
    labelRect->SetOffsetMax({-24.0f, 0.0f});
    uikit::AddText(label, "TOO TIRED! LET GO TO REST", 42, Hex(0xFFFFFF));
}

}  // namespace

// Ties each panel path to a builder that fills in the root object it is handed. A new panel needs
// its own line here.
void RegisterPanelTemplates(engine::Resources& res) {
    uikit::RegisterUiSprites(res);
    res.RegisterTemplate("UI/GamePanel", BuildGamePanel);
    res.RegisterTemplate("UI/ResultPanel", BuildResultPanel);
    res.RegisterTemplate("UI/DangerTips", BuildDangerTips);
#if PULLRUN_DEV_TOOLS
    // An undefined PULLRUN_DEV_TOOLS counts as 0, so a build has these panels only when it is set
    // to something nonzero.
    RegisterDebugPanelTemplates(res);
#endif
    RegisterSettingPanelTemplates(res);
}

// Can be called again under the same manager: it reuses the MainCanvas child it finds, and a
// Canvas already on it keeps its settings. With a null manager there is nothing to search, so each
// call creates a new MainCanvas without a parent.
GameObject* BuildMainCanvas(Transform* uiManagerObject) {
    GameObject* canvasGo = nullptr;
    if (uiManagerObject != nullptr) {
        if (Transform* found = uiManagerObject->Find("MainCanvas")) {
            canvasGo = found->gameObject();
        }
    }
    if (canvasGo == nullptr) {
        canvasGo = GameObject::Create("MainCanvas", uiManagerObject);
    }
    if (canvasGo->GetComponent<engine::Canvas>() == nullptr) {
        auto* canvas = canvasGo->AddComponent<engine::Canvas>();
        // The width is 1080 units on any screen, and the height follows its shape: 720 x 1600
        // pixels scale by 2/3, which makes 2400 units. That is why panels hang things from the
        // top, centre or bottom instead of counting on 1920.
        canvas->SetReferenceResolution({1080.0f, 1920.0f});
        // Portrait phones differ mostly in height: keep the width, let the height grow.
        canvas->SetMatchWidthOrHeight(0.0f);
    }
    // Input needs one EventSystem, not one per canvas, so it is made only when the search finds
    // none.
    if (engine::FindObjectOfType<engine::EventSystem>(true) == nullptr) {
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    return canvasGo;
}
