// Draws the decoration passes with the system's GL: needs a display (Xvfb will do).
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/decor/DepthTextureSwitch.h"
#include "engine/decor/PlanarReflection.h"
#include "engine/decor/TrailScroller.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/ParticleEmitter.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "render/GlResources.h"
#include "render/Offscreen.h"
#include "render/Renderer.h"
#include "render/TextLayout.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

constexpr int kWidth = 200;
constexpr int kHeight = 200;

// A camera above a grey floor, looking down along +z at the point (0, 0, 2).
class DecorRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        target_ = std::make_unique<render::OffscreenTarget>(kWidth, kHeight);
        if (!target_->ok()) {
            GTEST_SKIP() << "no GL display to draw on (" << target_->error() << ")";
        }
        target_->Bind();
        engine::Screen::SetSize(kWidth, kHeight);
        rt_ = std::make_unique<engine::Runtime>();
        ASSERT_TRUE(renderer_.Init());
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0.0f, 4.0f, -4.0f});
        cam->transform()->SetEulerAngles({33.7f, 0.0f, 0.0f});
        camera_ = cam->AddComponent<engine::Camera>();
        floor_ = GameObject::Create("Floor");
        auto* mr = floor_->AddComponent<engine::MeshRenderer>();
        mr->SetMesh(engine::Mesh::Plane());
        mr->SetSharedMaterial(
            std::make_shared<engine::Material>("Unlit/Color", engine::ShaderKind::Unlit));
        mr->sharedMaterial()->SetColor(Color{0.3f, 0.3f, 0.3f, 1.0f});
    }
    void TearDown() override { engine::Screen::SetSize(1080, 1920); }

    void Draw() {
        rt_->Tick(1.0f / 60.0f);
        renderer_.Render(*rt_, kWidth, kHeight, {});
        pixels_.assign(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }
    int Red(int x, int y) const { return pixels_[(static_cast<std::size_t>(y) * kWidth + x) * 4]; }
    int Green(int x, int y) const {
        return pixels_[(static_cast<std::size_t>(y) * kWidth + x) * 4 + 1];
    }
    // Where a world point shows, with what shows there.
    struct Sample {
        int x, y;
        int rgb[3];
    };
    Sample At(const Vec3& p) const {
        const Vec3 s = camera_->WorldToScreenPoint(p);
        Sample out{static_cast<int>(s.x), static_cast<int>(s.y), {0, 0, 0}};
        if (out.x >= 0 && out.x < kWidth && out.y >= 0 && out.y < kHeight) {
            for (int c = 0; c < 3; ++c) {
                out.rgb[c] = pixels_[(static_cast<std::size_t>(out.y) * kWidth + out.x) * 4 + c];
            }
        }
        return out;
    }
    GameObject* Box(const char* name, const Vec3& at, float size, const Color& color,
                    std::shared_ptr<const engine::Mesh> mesh = engine::Mesh::Cube()) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(Vec3(size));
        auto* mr = go->AddComponent<engine::MeshRenderer>();
        mr->SetMesh(std::move(mesh));
        mr->SetSharedMaterial(
            std::make_shared<engine::Material>("Unlit/Color", engine::ShaderKind::Unlit));
        mr->sharedMaterial()->SetColor(color);
        return go;
    }
    // The row where a world point shows.
    int RowOf(const Vec3& p) const { return static_cast<int>(camera_->WorldToScreenPoint(p).y); }

    std::unique_ptr<render::OffscreenTarget> target_;
    std::unique_ptr<engine::Runtime> rt_;
    render::Renderer renderer_;
    engine::Camera* camera_ = nullptr;
    GameObject* floor_ = nullptr;
    std::vector<std::uint8_t> pixels_;
};

// A big red puff half sunk into the floor: with the depth texture it fades out
// towards the floor line; without one, or where the device has none, it is cut hard.
TEST_F(DecorRenderTest, ParticlesSoftenWhereTheyMeetTheFloorOnlyWithTheDepthTexture) {
    GameObject* puffGo = GameObject::Create("Puff");
    puffGo->transform()->SetPosition({0.0f, 0.0f, 2.0f});
    auto* puff = puffGo->AddComponent<engine::ParticleEmitter>();
    puff->playOnEnable = false;
    puff->startSpeed = 0.0f;
    puff->lifetime = 100.0f;
    puff->startSize = puff->endSize = 1.6f;
    puff->startColor = puff->endColor = Color{1.0f, 0.0f, 0.0f, 1.0f};
    puff->SetSharedMaterial(
        std::make_shared<engine::Material>("Unlit/Transparent", engine::ShaderKind::Transparent));
    puff->Emit(1);
    // The particle texture is a soft spot: compare near its middle column.
    const int x = kWidth / 2;
    const int floorRow = RowOf({0.0f, 0.0f, 2.0f});
    const int justAbove = floorRow + 2, wellAbove = RowOf({0.0f, 0.45f, 2.0f});

    Draw();
    const int hardNear = Red(x, justAbove), hardHigh = Red(x, wellAbove);
    ASSERT_GT(hardNear, 150);

    auto* depth = camera_->gameObject()->AddComponent<engine::DepthTextureSwitch>();
    ASSERT_TRUE(engine::DepthTextureSwitch::DeviceSupport());
    Draw();
    ASSERT_TRUE(depth->active());
    EXPECT_LT(Red(x, justAbove), hardNear - 60) << "fades at the floor";
    EXPECT_NEAR(Red(x, wellAbove), hardHigh, 12) << "unchanged away from it";

    engine::DepthTextureSwitch::SetDeviceSupport(false);
    Draw();
    EXPECT_FALSE(depth->active());
    EXPECT_NEAR(Red(x, justAbove), hardNear, 3);
}

// A flat strip of arrows on the floor: the pattern moves with the scroller's
// offset while the strip stays where it is.
TEST_F(DecorRenderTest, AScrolledTrailMovesItsPatternAlongTheStrip) {
    GameObject* go = GameObject::Create("Arrows");
    auto* line = go->AddComponent<engine::LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {0.0f, 0.01f, 0.0f});
    line->SetPosition(1, {0.0f, 0.01f, 4.0f});
    line->SetWidth(1.5f);
    line->SetColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
    line->SetSharedMaterial(
        std::make_shared<engine::Material>("Unlit/Transparent", engine::ShaderKind::Transparent));
    auto* scroll = go->AddComponent<engine::TrailScroller>();
    scroll->pattern = engine::TrailScroller::Pattern::Chevrons;
    scroll->flat = true;
    scroll->tiling = 1.0f;
    scroll->speed = 0.0f;
    const int x = kWidth / 2;
    const int y0 = RowOf({0.0f, 0.0f, 0.2f}), y1 = RowOf({0.0f, 0.0f, 3.8f});
    ASSERT_LT(y0, y1);
    auto column = [&] {
        std::vector<int> reds;
        for (int y = y0; y < y1; ++y) {
            reds.push_back(Red(x, y));
        }
        return reds;
    };
    Draw();
    const std::vector<int> before = column();
    // Both arrows and the gaps between them show along the strip.
    EXPECT_GT(*std::max_element(before.begin(), before.end()), 180);
    EXPECT_LT(*std::min_element(before.begin(), before.end()), 120);
    // Half a repeat on: a row that showed an arrow now shows a gap, and the other way.
    scroll->speed = 1.0f;
    scroll->Advance(0.5f);
    scroll->speed = 0.0f;
    Draw();
    const std::vector<int> after = column();
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        changed += std::abs(before[i] - after[i]) > 60 ? 1 : 0;
    }
    EXPECT_GT(changed, static_cast<int>(before.size()) / 4);
    // Off the strip's sides the floor stays as it was.
    EXPECT_LT(Red(10, (y0 + y1) / 2), 100);
}

// A red box standing on a mirroring floor shows upside down below its foot; a
// green box sunk under the floor stays out of the mirror, cut by its clip plane.
TEST_F(DecorRenderTest, AMirroringFloorShowsWhatStandsOnItAndNothingUnderIt) {
    Box("Red", {0.0f, 0.5f, 2.0f}, 1.0f, Color{1.0f, 0.0f, 0.0f, 1.0f});
    Box("Green", {1.6f, -0.7f, 2.0f}, 1.0f, Color{0.0f, 1.0f, 0.0f, 1.0f});
    // Where each box's mirror image would fall on screen: floor pixels both.
    const Vec3 red = camera_->WorldToScreenPoint({0.0f, -0.5f, 2.0f});
    const Vec3 green = camera_->WorldToScreenPoint({1.6f, 0.7f, 2.0f});
    auto redness = [&](const Vec3& p) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        return Red(x, y) - Green(x, y);
    };
    auto greenness = [&](const Vec3& p) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        return Green(x, y) - Red(x, y);
    };
    Draw();
    EXPECT_NEAR(redness(red), 0, 10) << "a plain grey floor";
    EXPECT_NEAR(greenness(green), 0, 10);

    auto* mirror = floor_->AddComponent<engine::PlanarReflection>();
    mirror->strength = 0.8f;
    mirror->resolutionScale = 0.5f;
    Draw();
    EXPECT_GT(redness(red), 60) << "the red box's mirror image";
    EXPECT_LT(greenness(green), 25) << "nothing green comes up from below";
    // Seen from under the floor nothing is mirrored.
    const int mirroredDraws = renderer_.lastFrame().draws;
    camera_->transform()->SetPosition({0.0f, -3.0f, -4.0f});
    camera_->transform()->SetEulerAngles({-30.0f, 0.0f, 0.0f});
    Draw();
    EXPECT_LT(renderer_.lastFrame().draws, mirroredDraws);
}

// The mirror draws again only what can show in it: the box standing on the
// floor, not one beside the floor (its image would fall off the floor's edge)
// and not the floor itself.
TEST_F(DecorRenderTest, AMirrorDrawsAgainOnlyWhatCanShowInIt) {
    Box("Red", {0.0f, 0.5f, 2.0f}, 1.0f, Color{1.0f, 0.0f, 0.0f, 1.0f});
    Box("Beside", {6.5f, 0.5f, 9.0f}, 1.0f, Color{0.0f, 0.0f, 1.0f, 1.0f});
    Draw();
    ASSERT_GT(At({6.5f, 0.5f, 9.0f}).rgb[2], 200) << "the box beside the floor is in view";
    const long plain = renderer_.lastFrame().triangles;
    auto* mirror = floor_->AddComponent<engine::PlanarReflection>();
    mirror->strength = 0.8f;
    Draw();
    // Added: the red box's twelve triangles mirrored, and the floor once more, laid
    // over with the mirrored picture.
    const long floor = static_cast<long>(engine::Mesh::Plane()->indices.size() / 3);
    EXPECT_EQ(renderer_.lastFrame().triangles - plain, 12 + floor);
    const Vec3 image = camera_->WorldToScreenPoint({0.0f, -0.5f, 2.0f});
    EXPECT_GT(Red(static_cast<int>(image.x), static_cast<int>(image.y)), 100);
}

// The font is baked only once there is text to draw: a guess at the size before
// any canvas shows would be baked again when the first one comes.
TEST_F(DecorRenderTest, TheFontIsBakedOnlyOnceThereIsTextToDraw) {
    Draw();
    EXPECT_EQ(renderer_.fontBakeSize(), 0.0f) << "no text anywhere";
    std::vector<engine::Canvas*> roots;
    // Text in the world, with no canvas: the screen's size decides.
    GameObject* plate = GameObject::Create("Plate");
    plate->AddComponent<engine::TextMesh>()->SetText("12 m");
    Draw();
    EXPECT_EQ(renderer_.fontBakeSize(),
              render::FontBakeSize(render::TextScaleFor(kWidth, kHeight, roots)));
    plate->SetActive(false);
    // A canvas: its scale decides.
    GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
    Draw();
    const float canvasBake = render::FontBakeSize(render::TextScaleFor(kWidth, kHeight, roots));
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(renderer_.fontBakeSize(), canvasBake);
}

// Many copies of one quad facing the camera, more than a row of the copies the
// mesh pass keeps, drawn in several runs in one frame: upright ones, mirrored ones
// (their faces wound the other way, so culled if drawn as upright), see-through
// ones, and the opaque ones again in the floor's mirror. Each copy shows at its own
// place in its own colour.
TEST_F(DecorRenderTest, CopiesOfOneMeshEachShowAtTheirPlaceInTheirColour) {
    floor_->AddComponent<engine::PlanarReflection>()->strength = 0.6f;
    struct Copy {
        Vec3 at;
        Color color;
        bool mirrored;
        GameObject* go;
    };
    std::vector<Copy> copies;
    constexpr int kColumns = 8, kRows = 5;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            const int i = row * kColumns + col;
            const Vec3 at{-1.4f + 0.4f * static_cast<float>(col),
                          0.6f + 0.4f * static_cast<float>(row), 2.0f};
            // Every copy its own colour; every fifth one see-through, every third mirrored.
            const Color color{0.1f + 0.27f * static_cast<float>(i % 4),
                              0.1f + 0.27f * static_cast<float>(i / 4 % 4),
                              0.1f + 0.4f * static_cast<float>(i / 16), i % 5 == 4 ? 0.5f : 1.0f};
            const bool mirrored = i % 3 == 1;
            GameObject* go = Box("Copy", at, 0.22f, color, engine::Mesh::Quad());
            go->transform()->SetEulerAngles({33.7f, 0.0f, 0.0f});
            if (mirrored) {
                go->transform()->SetLocalScale({-0.22f, 0.22f, 0.22f});
            }
            copies.push_back({at, color, mirrored, go});
        }
    }
    // What lies behind the see-through ones.
    for (const Copy& c : copies) {
        c.go->SetActive(c.color.a == 1.0f);
    }
    Draw();
    std::vector<Sample> behind;
    for (const Copy& c : copies) {
        behind.push_back(At(c.at));
    }
    for (const Copy& c : copies) {
        c.go->SetActive(true);
    }
    Draw();
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const Copy& c = copies[i];
        const Sample s = At(c.at);
        ASSERT_TRUE(s.x >= 0 && s.x < kWidth && s.y >= 0 && s.y < kHeight);
        const float want[3] = {c.color.r, c.color.g, c.color.b};
        for (int ch = 0; ch < 3; ++ch) {
            const float under = static_cast<float>(behind[i].rgb[ch]);
            const float expected =
                under + (255.0f * want[ch] - under) * (c.color.a < 1.0f ? c.color.a : 1.0f);
            EXPECT_NEAR(s.rgb[ch], expected, 4.0f)
                << "copy " << i << (c.mirrored ? ", mirrored" : "")
                << (c.color.a < 1.0f ? ", see-through" : "") << ", channel " << ch;
        }
    }
}

// The GPU copy of a mesh follows the mesh: changed in place, freed and another
// made (often at the same address), or freed and the cache pruned, the next
// lookup gives the mesh as it is now.
TEST_F(DecorRenderTest, TheGpuCopyOfAMeshIsTheMeshAsItIsNow) {
    render::GlCache cache;
    ASSERT_TRUE(cache.Init());
    auto box = [](float size) {
        std::shared_ptr<engine::Mesh> m = engine::Mesh::MakeBox(Vec3(size));
        m->RecalculateBounds();
        return m;
    };
    const float unit = glm::length(Vec3(0.5f));
    std::shared_ptr<engine::Mesh> mesh = box(1.0f);
    EXPECT_NEAR(cache.Mesh(mesh).radius, unit, 1e-5f);

    for (engine::Vec3& p : mesh->positions) {
        p *= 2.0f;
    }
    mesh->RecalculateBounds();
    ++mesh->version;
    EXPECT_NEAR(cache.Mesh(mesh).radius, 2.0f * unit, 1e-5f) << "changed in place";

    mesh.reset();
    mesh = box(3.0f);
    EXPECT_NEAR(cache.Mesh(mesh).radius, 3.0f * unit, 1e-5f) << "another mesh";

    const engine::Mesh* old = mesh.get();
    mesh.reset();
    cache.Prune();
    mesh = box(4.0f);
    SCOPED_TRACE(old == mesh.get() ? "at the freed one's address" : "elsewhere");
    const render::GpuMesh& g = cache.Mesh(mesh);
    EXPECT_NEAR(g.radius, 4.0f * unit, 1e-5f) << "after a prune";
    EXPECT_NE(g.vao.get(), 0u);
}

}  // namespace
