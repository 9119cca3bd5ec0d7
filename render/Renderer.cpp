#include "render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/Camera.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/decor/DepthTextureSwitch.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/graphics/Renderer.h"
#include "render/CanvasPass.h"
#include "render/DepthTexture.h"
#include "render/EffectPass.h"
#include "render/FlatBatch.h"
#include "render/FontAtlas.h"
#include "render/Frame.h"
#include "render/GlResources.h"
#include "render/MeshPass.h"
#include "render/Posed.h"
#include "render/Projection.h"
#include "render/ReflectionPass.h"
#include "render/SceneTarget.h"
#include "render/ShadowPass.h"
#include "render/TextPass.h"
#include "render/TrailPass.h"

// Private to this file: tests may carry their own copy.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#include <stb/stb_image_write.h>

namespace render {

using engine::Color;
using engine::Mat4;
using engine::Quat;
using engine::Vec3;
using engine::Vec4;

struct Renderer::Impl {
    GlCache cache;
    FlatBatch batch;
    PoseTable pose;
    MeshPass meshes;
    TextPass texts;
    TrailPass trails;
    DepthTexture depth;
    ReflectionPass reflection;
    CanvasPass canvas;
    FontAtlas font;
    // The size the font atlas was last baked at (or tried at); 0 before the first frame.
    float fontBake = 0.0f;
    std::vector<engine::Canvas*> roots;
    Frame frame;
    int frameCount = 0;
    SceneTarget sceneTarget;
    SceneQuality quality;
    bool ownTarget = false;

    void UseFontFor(int width, int height, const engine::RenderWorld& world);
};

// The game's own font from the resource folder (no system font is read), baked
// for the screen's size and baked again when a resize calls for another size.
void Renderer::Impl::UseFontFor(int width, int height, const engine::RenderWorld& world) {
    const float scale = TextScaleFor(width, height, roots);
    // Before any text is there to draw, a bake would be a guess at the size: the
    // first canvas, a frame or two later, would have it baked again at its own.
    if (fontBake == 0.0f && roots.empty() &&
        std::none_of(
            world.renderers().begin(), world.renderers().end(),
            [](const engine::Renderer* r) { return r->kind() == engine::Renderer::Kind::Text; })) {
        return;
    }
    const float bake = FontBakeSize(scale);
    if (bake == fontBake) {
        return;
    }
    const bool first = fontBake == 0.0f;
    fontBake = bake;
    GlyphFont baked;
    engine::Runtime* rt = engine::Runtime::Current();
    if (rt == nullptr || !LoadGameFont(rt->GetService<engine::Resources>(), bake, baked)) {
        if (first) {
            std::fprintf(stderr, "render: no game font; texts will not show\n");
        }
        return;
    }
    font.font = std::move(baked);
    font.texture = MakeFontTexture(font.font);
    font.loaded = true;
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Init() {
    Impl& d = *impl_;
    if (!d.cache.Init() || !d.batch.Init() || !d.meshes.Init() || !d.trails.Init() ||
        !d.reflection.Init()) {
        return false;
    }
    // Cameras that ask for depth get it only where the device can give it.
    engine::DepthTextureSwitch::SetDeviceSupport(d.depth.Init());
    return true;
}

void Renderer::SetSceneQuality(const SceneQuality& quality) {
    impl_->quality = quality;
    impl_->ownTarget = true;
}

bool Renderer::CanMultisample() {
    return SceneTarget::MaxSamples() > 0;
}

float Renderer::fontBakeSize() const {
    return impl_->fontBake;
}

const Renderer::FrameStats& Renderer::lastFrame() const {
    return impl_->frame.stats;
}

void Renderer::Render(engine::Runtime& runtime, int width, int height, const FrameLook& look) {
    Impl& d = *impl_;
    // Between frames other code may have set GL's switches.
    ForgetGlState();
    d.UseFontFor(width, height, runtime.GetService<engine::RenderWorld>());
    Frame& f = d.frame;
    f.stats = {};
    GLint out = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &out);
    int sceneWidth = width, sceneHeight = height;
    const bool own =
        d.ownTarget && d.sceneTarget.Begin(width, height, d.quality, sceneWidth, sceneHeight);
    f.width = sceneWidth;
    f.height = sceneHeight;
    const Vec3 sky{look.sky.r, look.sky.g, look.sky.b};
    f.skyColor = sky * 0.9f;
    // Paler towards the horizon, where the fog takes distant things.
    f.horizonColor = glm::mix(sky, Vec3(1.0f), 0.45f);
    f.fogColor = f.horizonColor;
    glViewport(0, 0, sceneWidth, sceneHeight);
    SetEnabled(GL_SCISSOR_TEST, false);
    glClearColor(f.horizonColor.r, f.horizonColor.g, f.horizonColor.b, 1.0f);
    SetDepthWrite(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetEnabled(GL_DEPTH_TEST, true);
    glDepthFunc(GL_LEQUAL);
    // Content mirrors parts with negative scales, so both windings are drawn.
    SetEnabled(GL_CULL_FACE, false);

    engine::RenderWorld& world = runtime.GetService<engine::RenderWorld>();
    const engine::Camera* camera = engine::Camera::Main();
    if (camera != nullptr) {
        const engine::Transform* ct = camera->transform();
        const Quat rot = ct->rotation();
        f.cameraPos = ct->position();
        f.cameraRight = rot * engine::kRight;
        f.cameraUp = rot * engine::kUp;
        f.cameraForward = rot * engine::kForward;
        const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
        f.viewProj = PerspectiveMatrix(camera->fieldOfView(), aspect, camera->nearClipPlane(),
                                       camera->farClipPlane()) *
                     ViewMatrix(f.cameraPos, rot);
        ViewPlanes(f.viewProj, f.planes);
        f.pixelsPerMetre = 0.5f * static_cast<float>(sceneHeight) /
                           std::tan(glm::radians(camera->fieldOfView()) * 0.5f);
        // Without fog the fog starts beyond anything the camera sees.
        f.fog = world.fog ? engine::Vec2(world.fogStart, world.fogEnd) : engine::Vec2(1e9f, 2e9f);

        Vec3 toLight{0.35f, 0.75f, 0.55f};
        Vec3 lightColor{1.0f, 0.96f, 0.9f};
        for (const engine::Light* l : world.lights()) {
            if (l->type() == engine::LightType::Directional && l->isActiveAndEnabled()) {
                toLight = -l->direction();
                const Color lc = l->color();
                lightColor = Vec3(lc.r, lc.g, lc.b) * l->intensity();
                break;
            }
        }
        f.toLight = glm::normalize(toLight);
        f.lightColor = lightColor * Vec3(look.sun.r, look.sun.g, look.sun.b);
        // The scene's ambient sets how much light comes from all round; the sky
        // tints it from above and the ground from below, a little of each so a
        // coloured place does not dye the team.
        const Color amb = world.ambientColor;
        const Vec3 all = Vec3(amb.r, amb.g, amb.b) * world.ambientIntensity;
        const Vec3 ground{look.ground.r, look.ground.g, look.ground.b};
        f.skyAmbient = all * 1.15f * glm::mix(Vec3(1.0f), sky, 0.35f);
        f.groundAmbient = all * 0.55f * glm::mix(Vec3(1.0f), ground, 0.5f);

        d.pose.Build(world);
        d.meshes.Collect(world, f, d.pose, d.cache);
        const bool mirrored = d.reflection.Render(f, d.meshes, d.cache, d.pose, *camera);
        DrawSky(f, d.batch, d.cache);
        d.meshes.DrawOpaque(f);
        if (mirrored) {
            d.reflection.DrawSurface(f, d.cache, d.pose);
        }
        DrawContactShadows(world, f, d.batch, d.cache);

        d.batch.Begin(f, f.viewProj, true);
        SetBlend(Blend::Alpha);
        DrawLines(world, f, d.batch, d.cache, d.pose);
        d.trails.Draw(world, f, d.batch, d.pose);
        d.meshes.DrawBlended(f);

        d.batch.Begin(f, f.viewProj, true);
        SetBlend(Blend::Alpha);
        SetDepthWrite(false);
        d.texts.Draw(world, f, d.batch, d.font, d.pose);
        d.batch.Flush();
        // With the camera's depth texture the particles fade where they meet the scene.
        if (camera->depthTextureMode() != engine::DepthTextureMode::None && d.depth.ok()) {
            const PixelRect rect = ParticleScreenRect(world, f);
            if (!rect.empty()) {
                // Our own target's depth format is known: asking GL each frame stalls a browser.
                const GLenum depthFormat = own ? SceneTarget::kDepthFormat : 0;
                if (d.depth.Capture(sceneWidth, sceneHeight, rect, depthFormat)) {
                    d.depth.BeginSoft(d.batch, f, camera->nearClipPlane(), camera->farClipPlane());
                } else {
                    engine::DepthTextureSwitch::SetDeviceSupport(false);
                }
            }
        }
        DrawParticles(world, f, d.batch, d.cache, d.pose);
        SetDepthWrite(true);
    }
    if (own) {
        d.sceneTarget.End(static_cast<GLuint>(out), width, height);
    }
    f.width = width;
    f.height = height;
    glViewport(0, 0, width, height);
    d.canvas.Draw(f, d.batch, d.cache, d.font);
    SetBlend(Blend::None);

    // Meshes freed since drop out of the cache now and then.
    if (++d.frameCount % 600 == 0) {
        d.cache.Prune();
    }
}

bool SaveFramebufferPng(const std::string& path, int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255;
    }
    // GL rows run bottom-up; PNG rows top-down.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(pixels.size());
    for (int y = 0; y < height; ++y) {
        std::copy_n(&pixels[static_cast<std::size_t>(height - 1 - y) * stride], stride,
                    &flipped[static_cast<std::size_t>(y) * stride]);
    }
    return stbi_write_png(path.c_str(), width, height, 4, flipped.data(),
                          static_cast<int>(stride)) != 0;
}

}  // namespace render
