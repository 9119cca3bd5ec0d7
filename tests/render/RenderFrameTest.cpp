// Draws real frames with the system's GL: needs a display (Xvfb will do). The
// ctest entry "render_frames_xvfb" runs these under xvfb-run where it exists.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "app/GameSession.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Texture.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Primitive.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/FlatBatch.h"
#include "render/Frame.h"
#include "render/GlResources.h"
#include "render/Offscreen.h"
#include "render/Projection.h"
#include "render/Renderer.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Pixel {
    int r, g, b;
};

// A box of that size and colour in the middle of a canvas drawn over the others.
engine::GameObject* BoxOnTopCanvas(const char* canvasName, engine::Vec2 size,
                                   const engine::Color& color) {
    using engine::GameObject;
    GameObject* root = GameObject::Create(canvasName);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetReferenceResolution({kWidth, kHeight});
    canvas->SetSortingOrder(100);
    GameObject* box = GameObject::Create("Box", root->transform());
    auto* rect = box->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta(size);
    box->AddComponent<engine::Image>()->SetColor(color);
    return box;
}

// A label of that size in the middle of a top canvas, on a black box of its size.
engine::Text* LabelOnBlack(engine::Vec2 size) {
    using engine::GameObject;
    GameObject* back = BoxOnTopCanvas("LabelCanvas", size, {0, 0, 0, 1});
    GameObject* label = GameObject::Create("Label", back->transform());
    auto* labelRect = label->AddComponent<engine::RectTransform>();
    labelRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    labelRect->SetSizeDelta(size);
    return label->AddComponent<engine::Text>();
}

class RenderFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        target_ = std::make_unique<render::OffscreenTarget>(kWidth, kHeight);
        if (!target_->ok()) {
            GTEST_SKIP() << "no GL display to draw on (" << target_->error()
                         << "); run under xvfb-run -a, as the render_frames_xvfb test does";
        }
        target_->Bind();
        GameSession::Options options;
        options.resourcesFolder = PULLRUN_RESOURCES_DIR;
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        session_ = std::make_unique<GameSession>(options);
        // The home panel is up and the camera has swept to the run view.
        for (int i = 0; i < 150; ++i) {
            session_->Frame();
        }
        engine::Screen::SetSize(kWidth, kHeight);
        ASSERT_TRUE(renderer_.Init());
    }

    void Draw(int frames = 1, const render::FrameLook& look = {}) {
        for (int i = 0; i < frames; ++i) {
            session_->Frame();
            renderer_.Render(session_->runtime(), kWidth, kHeight, look);
        }
        pixels_.assign(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }

    // The same state drawn again, at the renderer's scene quality of now.
    std::vector<std::uint8_t> DrawAgain() {
        // Nothing of the frame before may show through.
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        renderer_.Render(session_->runtime(), kWidth, kHeight, {});
        std::vector<std::uint8_t> out(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    // Screen pixels, origin bottom-left like GL's.
    // Which pixels of a box that size in the middle of the frame are white, row by row.
    std::vector<bool> WhiteInMiddle(int width, int height) const {
        std::vector<bool> lit;
        for (int y = (kHeight - height) / 2; y < (kHeight + height) / 2; ++y) {
            for (int x = (kWidth - width) / 2; x < (kWidth + width) / 2; ++x) {
                const Pixel p = At(x, y);
                lit.push_back(p.r + p.g + p.b > 3 * 128);
            }
        }
        return lit;
    }

    Pixel At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }

    std::unique_ptr<render::OffscreenTarget> target_;
    std::unique_ptr<GameSession> session_;
    render::Renderer renderer_;
    std::vector<std::uint8_t> pixels_;
};

TEST_F(RenderFrameTest, ThePlaySceneIsDrawnWithItsCanvasText) {
    Draw(3);
    // Not blank: the scene has many colours and no one colour fills the frame.
    std::set<int> colours;
    int likeCorner = 0;
    const Pixel corner = At(0, kHeight - 1);
    for (int y = 0; y < kHeight; y += 3) {
        for (int x = 0; x < kWidth; x += 3) {
            const Pixel p = At(x, y);
            colours.insert((p.r / 8) << 10 | (p.g / 8) << 5 | (p.b / 8));
            likeCorner += p.r == corner.r && p.g == corner.g && p.b == corner.b;
        }
    }
    EXPECT_GT(colours.size(), 60u);
    EXPECT_LT(likeCorner, (kWidth / 3) * (kHeight / 3) * 6 / 10);
    EXPECT_GT(renderer_.lastFrame().draws, 3);
    EXPECT_GT(renderer_.lastFrame().triangles, 1000);

    // A canvas text on screen: hiding its glyphs changes the pixels in its rect.
    std::vector<engine::Text*> texts;
    engine::FindObjectsOfType<engine::Text>(texts);
    engine::Text* shown = nullptr;
    engine::Rect rect;
    for (engine::Text* t : texts) {
        if (!t->isActiveAndEnabled() || t->text().empty() || t->color().a < 0.5f) {
            continue;
        }
        const auto* rt = t->gameObject()->GetComponent<engine::RectTransform>();
        const engine::Rect r = rt->GetScreenRect();
        if (r.x >= 0 && r.y >= 0 && r.xMax() <= kWidth && r.yMax() <= kHeight && r.width > 20) {
            shown = t;
            rect = r;
            break;
        }
    }
    ASSERT_NE(shown, nullptr) << "no canvas text on screen";
    SCOPED_TRACE(shown->text());
    const std::vector<std::uint8_t> with = pixels_;
    const engine::Color colour = shown->color();
    shown->SetColor({colour.r, colour.g, colour.b, 0.0f});
    Draw();
    shown->SetColor(colour);
    int changed = 0;
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.yMax()); ++y) {
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.xMax()); ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
            changed += std::abs(with[i] - pixels_[i]) + std::abs(with[i + 1] - pixels_[i + 1]) +
                           std::abs(with[i + 2] - pixels_[i + 2]) >
                       60;
        }
    }
    EXPECT_GT(changed, 40);
}

// A grey ball above the middle of the picture, clear of the home panel: lit on the side the key
// light comes from, in shade on the other, bright on top and, underneath, only the light the ground
// throws back, which carries the ground's colour.
TEST_F(RenderFrameTest, AModelHasFormUnderTheKeyLightAndTheLightFromAllRound) {
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    const engine::Transform* eye = cam->transform();
    const engine::Vec3 at = eye->position() + eye->forward() * 3.0f + eye->up() * 0.5f;
    engine::GameObject* ball = engine::CreatePrimitive(engine::PrimitiveType::Sphere, "Ball");
    ball->transform()->SetPosition(at);
    ball->transform()->SetLocalScale(engine::Vec3(0.6f));
    auto grey = std::make_shared<engine::Material>("Grey", engine::ShaderKind::Lit);
    grey->SetColor({0.5f, 0.5f, 0.5f, 1.0f});
    ball->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(grey);
    Draw();

    auto sample = [&](const engine::Vec3& offset) {
        const engine::Vec3 s = cam->WorldToScreenPoint(at + offset);
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    auto brightness = [](const Pixel& p) { return p.r + p.g + p.b; };
    // Where the key light comes from, as the camera sees it across the ball.
    const auto* sun = engine::FindObjectOfType<engine::Light>();
    ASSERT_NE(sun, nullptr);
    const engine::Vec3 toLight = -sun->direction();
    const engine::Vec3 f = eye->forward();
    const engine::Vec3 across = glm::normalize(toLight - f * glm::dot(toLight, f));
    const Pixel lit = sample(across * 0.18f - f * 0.12f);
    const Pixel shade = sample(-across * 0.18f - f * 0.12f);
    EXPECT_GT(brightness(lit), brightness(shade) * 3 / 2)
        << lit.r << "," << lit.g << "," << lit.b << " vs " << shade.r << "," << shade.g << ","
        << shade.b;
    const Pixel top = sample(eye->up() * 0.24f - f * 0.12f);
    const Pixel bottom = sample(-eye->up() * 0.24f - f * 0.12f);
    EXPECT_GT(brightness(top), brightness(bottom) * 3 / 2);
    // Mirrored, the ball is the same ball lit the same way: its faces wind the
    // other way and its normals still point out.
    ball->transform()->SetLocalScale({-0.6f, 0.6f, 0.6f});
    Draw();
    for (const auto& [before, offset] :
         {std::pair{lit, across * 0.18f - f * 0.12f}, std::pair{shade, -across * 0.18f - f * 0.12f},
          std::pair{top, eye->up() * 0.24f - f * 0.12f},
          std::pair{bottom, -eye->up() * 0.24f - f * 0.12f}}) {
        const Pixel now = sample(offset);
        EXPECT_NEAR(now.r, before.r, 3);
        EXPECT_NEAR(now.g, before.g, 3);
        EXPECT_NEAR(now.b, before.b, 3);
    }
    ball->transform()->SetLocalScale(engine::Vec3(0.6f));
    // Under a red ground the underside turns redder than under a blue one, and
    // more so than the top, which the sky and the sun light.
    auto redness = [](const Pixel& p) { return p.r - p.b; };
    render::FrameLook look;
    look.ground = {0.9f, 0.1f, 0.1f, 1.0f};
    Draw(1, look);
    const Pixel topOnRed = sample(eye->up() * 0.24f - f * 0.12f);
    const Pixel bottomOnRed = sample(-eye->up() * 0.24f - f * 0.12f);
    look.ground = {0.1f, 0.1f, 0.9f, 1.0f};
    Draw(1, look);
    const Pixel topOnBlue = sample(eye->up() * 0.24f - f * 0.12f);
    const Pixel bottomOnBlue = sample(-eye->up() * 0.24f - f * 0.12f);
    const int below = redness(bottomOnRed) - redness(bottomOnBlue);
    const int above = redness(topOnRed) - redness(topOnBlue);
    EXPECT_GT(below, 10);
    EXPECT_GT(below, above);
    // Nothing of a mid grey is burnt out, nor lost in black.
    for (const Pixel& p : {lit, shade, top, bottom}) {
        EXPECT_LT(brightness(p), 3 * 250);
        EXPECT_GT(brightness(p), 3 * 30);
    }
}

// A rect mask cuts what lies below it to its rect, and a graphic shown outside
// its masks has the mask's rect as a hole in it.
TEST_F(RenderFrameTest, MasksCutAndHolesShowThrough) {
    using engine::GameObject;
    using engine::Vec2;
    GameObject* root = GameObject::Create("MaskCanvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetReferenceResolution({kWidth, kHeight});
    canvas->SetSortingOrder(100);
    auto place = [](GameObject* go, Vec2 size) {
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta(size);
        return rt;
    };
    GameObject* mask = GameObject::Create("Mask", root->transform());
    place(mask, {200, 200});
    mask->AddComponent<engine::RectMask>();
    GameObject* inside = GameObject::Create("Inside", mask->transform());
    place(inside, {400, 100});
    inside->AddComponent<engine::Image>()->SetColor({1, 0, 0, 1});
    GameObject* outside = GameObject::Create("Outside", mask->transform());
    place(outside, {100, 400});
    auto* holed = outside->AddComponent<engine::Image>();
    holed->SetColor({0, 1, 0, 1});
    holed->SetMaskInteraction(engine::MaskInteraction::Outside);
    Draw(2);

    const int cx = kWidth / 2, cy = kHeight / 2;
    struct Probe {
        const char* what;
        int dx, dy;
        bool red, green;
    };
    const Probe probes[] = {
        // The red bar is 400 wide but the 200 x 200 mask keeps its middle.
        {"red bar inside the mask", 80, 0, true, false},
        {"red bar past the mask is cut", 150, 0, false, false},
        // The green bar runs 400 high through the mask: its middle is the hole.
        {"green bar above the mask", 0, 150, false, true},
        {"green bar below the mask", 0, -150, false, true},
        {"green bar's hole over the mask", 0, 80, false, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const Pixel px = At(cx + p.dx, cy + p.dy);
        EXPECT_EQ(p.red, px.r > 240 && px.g < 15 && px.b < 15)
            << px.r << "," << px.g << "," << px.b;
        EXPECT_EQ(p.green, px.g > 240 && px.r < 15 && px.b < 15)
            << px.r << "," << px.g << "," << px.b;
    }
}

// The scene drawn smaller or multisampled still fills the frame and looks like
// itself, while the canvas on top stays pixel for pixel as sharp as before.
TEST_F(RenderFrameTest, ASceneDrawnSmallerFillsTheFrameUnderAFullSizeCanvas) {
    BoxOnTopCanvas("PlateCanvas", {160, 60}, {0.1f, 0.2f, 0.9f, 1.0f});
    Draw(2);
    const std::vector<std::uint8_t> direct = DrawAgain();

    struct Case {
        render::SceneQuality quality;
        bool sameAsDirect;
    };
    const Case cases[] = {
        {{0.5f, false}, false},
        {{0.75f, false}, false},
        {{1.0f, true}, false},
        // Full size without multisampling is copied over pixel for pixel.
        {{1.0f, false}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quality.scale << (c.quality.multisample ? " ms" : ""));
        if (c.quality.multisample && !render::Renderer::CanMultisample()) {
            continue;
        }
        renderer_.SetSceneQuality(c.quality);
        const std::vector<std::uint8_t> drawn = DrawAgain();
        long differ = 0;
        double total = 0.0;
        int plateDiffers = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
                int d = 0;
                for (int k = 0; k < 3; ++k) {
                    d += std::abs(int{drawn[i + k]} - int{direct[i + k]});
                }
                differ += d > 0;
                total += d;
                // The plate is 160 x 60 around the middle; its edge pixels blend.
                if (std::abs(x - kWidth / 2) < 78 && std::abs(y - kHeight / 2) < 28) {
                    plateDiffers += d > 0;
                }
            }
        }
        EXPECT_EQ(plateDiffers, 0);
        if (c.sameAsDirect) {
            EXPECT_EQ(differ, 0);
        } else {
            // Edges soften or shift; the picture is the same picture.
            EXPECT_GT(differ, 100);
            EXPECT_LT(total / (3.0 * kWidth * kHeight), 8.0);
        }
    }
}

// The read-out's Chinese labels are drawn from the shipped font's own glyphs: each
// label leaves ink, two different labels leave different ink, neither looks like a
// stand-in mark, and nothing is reported missing.
TEST_F(RenderFrameTest, ChineseLabelsAreDrawnWithTheirOwnGlyphs) {
    auto* text = LabelOnBlack({400, 120});
    text->SetFontSize(80);
    text->SetColor({1, 1, 1, 1});
    session_->TakeProblems();

    // White pixels of the label's box, as a mask.
    auto ink = [&](const char* what) {
        text->SetText(what);
        Draw(2);
        return WhiteInMiddle(400, 120);
    };
    auto count = [](const std::vector<bool>& v) {
        return static_cast<int>(std::count(v.begin(), v.end(), true));
    };
    auto differ = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            n += a[i] != b[i];
        }
        return n;
    };
    const std::vector<bool> debug = ink("调试");
    const std::vector<bool> value = ink("数值");
    const std::vector<bool> mark = ink("??");
    // Two bold 80-pixel characters cover a good share of their cells.
    EXPECT_GT(count(debug), 800);
    EXPECT_GT(count(value), 800);
    EXPECT_GT(differ(debug, value), 600);
    EXPECT_GT(differ(debug, mark), 600);
    EXPECT_GT(differ(value, mark), 600);
    for (const engine::LogEntry& e : session_->TakeProblems()) {
        ADD_FAILURE() << e.text;
    }
}

// A label reads the same from frame to frame while the scene's meshes draw
// before it each frame: no pass leaves its own texture where the text's is read.
TEST_F(RenderFrameTest, TextStaysTheSameOverFramesOfTheScene) {
    auto* text = LabelOnBlack({400, 120});
    text->SetText("PLAY 88");
    text->SetFontSize(60);
    text->SetColor({1, 1, 1, 1});
    auto lit = [&] { return WhiteInMiddle(400, 120); };
    Draw(1);
    const std::vector<bool> first = lit();
    ASSERT_GT(std::count(first.begin(), first.end(), true), 1000);
    for (int frame = 2; frame <= 4; ++frame) {
        Draw(1);
        const std::vector<bool> now = lit();
        int differ = 0;
        for (std::size_t i = 0; i < now.size(); ++i) {
            differ += now[i] != first[i];
        }
        EXPECT_LT(differ, 100) << "frame " << frame;
    }
}

// Whatever a label is laid out from (its words, size, alignment, outline, rect)
// shows in the very next frame, however long it read the same before.
TEST_F(RenderFrameTest, ALabelRedrawsWhenAnythingItIsLaidOutFromChanges) {
    auto* text = LabelOnBlack({400, 200});
    auto* rect = text->gameObject()->GetComponent<engine::RectTransform>();
    text->SetText("88");
    text->SetFontSize(60);
    text->SetColor({1, 1, 1, 1});
    text->SetAlignment(engine::TextAnchor::MiddleCenter);

    auto lit = [&] {
        Draw(2);
        std::vector<bool> mask;
        for (int y = kHeight / 2 - 100; y < kHeight / 2 + 100; ++y) {
            for (int x = kWidth / 2 - 200; x < kWidth / 2 + 200; ++x) {
                const Pixel p = At(x, y);
                mask.push_back(p.r + p.g + p.b > 3 * 60);
            }
        }
        return mask;
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"words", [&] { text->SetText("11"); }},
        {"size", [&] { text->SetFontSize(90); }},
        {"alignment", [&] { text->SetAlignment(engine::TextAnchor::MiddleLeft); }},
        {"outline",
         [&] {
             text->SetOutline({0.5f, 0.5f, 0.5f, 1}, 6.0f);
         }},
        {"rect",
         [&] {
             rect->SetSizeDelta({300, 200});
         }},
    };
    std::vector<bool> before = lit();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        const std::vector<bool> after = lit();
        int differ = 0;
        for (std::size_t i = 0; i < after.size(); ++i) {
            differ += after[i] != before[i];
        }
        EXPECT_GT(differ, 200);
        before = after;
    }
}

// An outline shows at its own opacity: a faint one is lighter than a solid one
// round the same glyphs, and the solid one comes back as it was.
TEST_F(RenderFrameTest, AnOutlineShowsAtItsOwnOpacity) {
    auto* text = LabelOnBlack({400, 200});
    text->SetText("88");
    text->SetFontSize(90);
    text->SetColor({0, 0, 0, 1});
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    // The rim alone shows: black glyphs on the black box, a white outline round them.
    auto rimLight = [&](float opacity) {
        text->SetOutline({1, 1, 1, opacity}, 6.0f);
        Draw(2);
        long sum = 0;
        for (int y = kHeight / 2 - 100; y < kHeight / 2 + 100; ++y) {
            for (int x = kWidth / 2 - 200; x < kWidth / 2 + 200; ++x) {
                sum += At(x, y).r;
            }
        }
        return sum;
    };
    // Where the eight pushed-out copies overlap a faint rim builds up, as it
    // always did, so it is not a quarter as light; but clearly lighter.
    const long solid = rimLight(1.0f);
    const long faint = rimLight(0.25f);
    ASSERT_GT(solid, 0);
    EXPECT_LT(faint, solid * 3 / 4);
    EXPECT_EQ(rimLight(1.0f), solid) << "the solid rim again, after the faint one";
}

// A small texture shares a page with others; drawn through its region it looks
// exactly as it does from a texture of its own, edges included (neighbours on
// the page never bleed in), and new pixels go back into its place.
TEST_F(RenderFrameTest, APackedSpriteDrawsAsItWouldAlone) {
    using Pixels = std::vector<std::uint8_t>;
    auto solid = [](const char* name, int w, int h, std::uint32_t rgba) {
        auto t = engine::Texture::Make(name, w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                t->SetPixel(x, y, rgba);
            }
        }
        return t;
    };
    // Dark, part transparent and uneven, between bright opaque neighbours.
    auto pattern = [](engine::Texture& t, std::uint32_t shift) {
        for (int y = 0; y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                const std::uint32_t v = static_cast<std::uint32_t>(x * 29 + y * 13) + shift;
                t.SetPixel(
                    x, y,
                    (v % 90) << 24 | (v * 7 % 60) << 16 | (v * 3 % 80) << 8 | (120 + v * 11 % 136));
            }
        }
        ++t.version;
    };
    engine::Resources& res = engine::Resources::Current();
    using TexturePtr = std::shared_ptr<engine::Texture>;
    res.RegisterAsset<engine::Texture>("Test/Left", [&] { return solid("L", 9, 7, 0xFF00FFFF); });
    res.RegisterAsset<engine::Texture>("Test/Right", [&] { return solid("R", 9, 7, 0x00FF00FF); });
    TexturePtr sprite = engine::Texture::Make("S", 9, 7);
    pattern(*sprite, 0);
    res.RegisterAsset<engine::Texture>("Test/Sprite", [sprite] { return sprite; });

    render::GlCache cache;
    render::FlatBatch batch;
    ASSERT_TRUE(cache.Init());
    ASSERT_TRUE(batch.Init());
    render::Frame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    ASSERT_NE(cache.Texture("Test/Left").texture, 0u);
    const render::TextureRegion packed = cache.Texture("Test/Sprite");
    ASSERT_NE(cache.Texture("Test/Right").texture, 0u);
    ASSERT_EQ(packed.texture, cache.Texture("Test/Left").texture) << "not on one page";
    EXPECT_EQ(9, packed.width);
    EXPECT_EQ(7, packed.height);

    // Magnified at an odd offset and minified: every edge texel gets filtered.
    const engine::Rect places[] = {{13.3f, 21.7f, 301.0f, 233.0f}, {400.2f, 600.6f, 6.0f, 5.0f}};
    auto draw = [&](GLuint texture, const engine::Rect& uv) {
        glClearColor(0.2f, 0.3f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        render::SetEnabled(GL_DEPTH_TEST, false);
        batch.Begin(frame, render::PixelOrthoMatrix(kWidth, kHeight), false);
        render::SetBlend(render::Blend::Alpha);
        batch.UseTexture(texture);
        for (const engine::Rect& s : places) {
            batch.PushQuad({s.x, s.y, 0.0f}, {s.xMax(), s.y, 0.0f}, {s.xMax(), s.yMax(), 0.0f},
                           {s.x, s.yMax(), 0.0f}, uv, {1.0f, 1.0f, 1.0f, 1.0f});
        }
        batch.Flush();
        Pixels out(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    };
    auto worst = [](const Pixels& a, const Pixels& b) {
        int most = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            most = std::max(most, std::abs(a[i] - b[i]));
        }
        return most;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as made" : "after its pixels changed");
        const render::TextureRegion now = cache.Texture("Test/Sprite");
        EXPECT_EQ(packed.texture, now.texture);
        EXPECT_EQ(packed.uv, now.uv) << "moved on the page";
        const Pixels onPage = draw(now.texture, now.Map(engine::Rect{0.0f, 0.0f, 1.0f, 1.0f}));
        const render::GlTexture alone = render::MakeTexture(9, 7, sprite->rgba.data());
        const Pixels own = draw(alone.get(), {0.0f, 0.0f, 1.0f, 1.0f});
        EXPECT_LE(worst(onPage, own), 2);
        pattern(*sprite, 40);
    }
}

}  // namespace
