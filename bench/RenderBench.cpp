// Draw time of the play scene against a frame that only clears, in one run.
// Needs a display: run under `xvfb-run -a`.
#include <benchmark/benchmark.h>

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "content/SceneryModels.h"
#include "engine/Camera.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/decor/PlanarReflection.h"
#include "engine/graphics/RenderWorld.h"
#include "gameplay/GameScene.h"
#include "render/CanvasPass.h"
#include "render/FlatBatch.h"
#include "render/FontAtlas.h"
#include "render/Frame.h"
#include "render/GlResources.h"
#include "render/MeshPass.h"
#include "render/Posed.h"
#include "render/Projection.h"
#include "render/Renderer.h"
#include "support/BenchTarget.h"
#include "support/HeldRun.h"

namespace {

constexpr int kWidth = kBenchWidth;
constexpr int kHeight = kBenchHeight;

void BM_DrawClearOnlyFrame(benchmark::State& state) {
    if (!BindBenchTarget(state)) {
        return;
    }
    for (auto _ : state) {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.53f, 0.77f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glFinish();
    }
}
BENCHMARK(BM_DrawClearOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// One frame that only clears, drawn and waited for; its seconds.
double ClearFrameSeconds() {
    const auto start = std::chrono::steady_clock::now();
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.53f, 0.77f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each measured draw shows the next logic frame; the logic runs outside the timing.
// Between the draws, outside the timing too, a clear-only frame is timed, so
// `vs_clear` (the draw's time over the clear's) holds however busy the machine is.
void DrawHeldRun(benchmark::State& state, int level, bool mirrors = true) {
    if (!BindBenchTarget(state)) {
        return;
    }
    auto session = HeldRun(level);
    int mirrorsOn = 0;
    for (const auto& ref : engine::PlanarReflection::Active()) {
        if (engine::PlanarReflection* r = ref.Get()) {
            r->SetEnabled(mirrors);
            mirrorsOn += mirrors ? 1 : 0;
        }
    }
    render::Renderer renderer;
    if (!renderer.Init()) {
        state.SkipWithError("the renderer cannot start");
        return;
    }
    engine::Screen::SetSize(kWidth, kHeight);
    render::FrameLook look;
    if (const auto* scene = engine::FindObjectOfType<GameScene>()) {
        if (scene->level != nullptr) {
            if (const content::SceneryLook* l = content::FindSceneryLook(scene->level->mapBlock)) {
                look.sky = l->sky;
            }
        }
    }
    // The first draws upload meshes and textures, and the driver builds its
    // variants of the shaders for the states they meet (thousands of allocations
    // of its own on a software GL): a frame's figures are those that follow.
    for (int i = 0; i < 3; ++i) {
        if (!NextHeldFrame(state, *session)) {
            return;
        }
        renderer.Render(session->runtime(), kWidth, kHeight, look);
        glFinish();
    }
    std::size_t frames = 0, drawAllocations = 0;
    double drawSeconds = 0.0, clearSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!NextHeldFrame(state, *session)) {
            break;
        }
        clearSeconds += ClearFrameSeconds();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const std::size_t before = AllocationCount();
        renderer.Render(session->runtime(), kWidth, kHeight, look);
        glFinish();
        drawSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        drawAllocations += AllocationCount() - before;
        ++frames;
    }
    const render::Renderer::FrameStats& stats = renderer.lastFrame();
    state.counters["draws"] = stats.draws;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["draw_allocs"] =
        frames > 0 ? static_cast<double>(drawAllocations) / static_cast<double>(frames) : 0.0;
    state.counters["vs_clear"] = clearSeconds > 0.0 ? drawSeconds / clearSeconds : 0.0;
    state.counters["mirrors"] = mirrorsOn;
}

void BM_DrawHeldRunFrame(benchmark::State& state) {
    DrawHeldRun(state, static_cast<int>(state.range(0)));
}
// Level 12 has the longest runway; the others show which scenery costs most.
BENCHMARK(BM_DrawHeldRunFrame)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_DrawHeldRunFrame)
    ->DenseRange(1, 11)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Name("BM_DrawHeldRunFrameLevel");

// The glacier, whose icy runway mirrors the team: the frame with the planar
// reflection (a second, smaller drawing of the opaque scene) and, for its cost,
// the same frame with the reflection off. Budget: within 10 times a clear-only
// frame and 100 draws.
void BM_DrawMirroredIceFrame(benchmark::State& state) {
    DrawHeldRun(state, 12, state.range(0) != 0);
}
BENCHMARK(BM_DrawMirroredIceFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(120);

// The mesh pass's gathering alone (the frame's joint swings, then every mesh
// culled, given its detail and look, sorted into runs and its copy written), on
// the CPU, without the draws: the per-item work repeated every frame.
void BM_CollectHeldRunMeshes(benchmark::State& state) {
    if (!BindBenchTarget(state)) {
        return;
    }
    auto session = HeldRun(12);
    render::GlCache cache;
    render::MeshPass meshes;
    if (!cache.Init() || !meshes.Init()) {
        state.SkipWithError("the mesh pass cannot start");
        return;
    }
    render::PoseTable pose;
    engine::RenderWorld& world = session->runtime().GetService<engine::RenderWorld>();
    // The view as the renderer sets it up for the main camera.
    auto frameOf = [](const engine::Camera& camera) {
        render::Frame f;
        f.width = kWidth;
        f.height = kHeight;
        const engine::Transform* t = camera.transform();
        f.cameraPos = t->position();
        const engine::Quat rot = t->rotation();
        f.cameraRight = rot * engine::kRight;
        f.cameraUp = rot * engine::kUp;
        f.cameraForward = rot * engine::kForward;
        f.viewProj =
            render::PerspectiveMatrix(camera.fieldOfView(), static_cast<float>(kWidth) / kHeight,
                                      camera.nearClipPlane(), camera.farClipPlane()) *
            render::ViewMatrix(f.cameraPos, rot);
        render::ViewPlanes(f.viewProj, f.planes);
        f.pixelsPerMetre = 0.5f * static_cast<float>(kHeight) /
                           std::tan(glm::radians(camera.fieldOfView()) * 0.5f);
        return f;
    };
    // The first gathering uploads the meshes.
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) {
        state.SkipWithError("no main camera");
        return;
    }
    pose.Build(world);
    meshes.Collect(world, frameOf(*camera), pose, cache);
    for (auto _ : state) {
        state.PauseTiming();
        if (!NextHeldFrame(state, *session)) {
            break;
        }
        camera = engine::Camera::Main();
        const render::Frame frame = frameOf(*camera);
        state.ResumeTiming();
        pose.Build(world);
        meshes.Collect(world, frame, pose, cache);
    }
}
BENCHMARK(BM_CollectHeldRunMeshes)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The canvas over the held run alone (distance, coins, the finger hint): the
// pass's own time, its calls into GL included, with the GPU's work waited for
// outside the timing. `draws` is how many draws the canvas takes.
void BM_DrawHeldRunCanvas(benchmark::State& state) {
    if (!BindBenchTarget(state)) {
        return;
    }
    auto session = HeldRun(12);
    engine::Screen::SetSize(kWidth, kHeight);
    render::GlCache cache;
    render::FlatBatch batch;
    render::FontAtlas atlas;
    std::vector<engine::Canvas*> roots;
    const float bake = render::FontBakeSize(render::TextScaleFor(kWidth, kHeight, roots));
    if (!cache.Init() || !batch.Init() ||
        !render::LoadGameFont(engine::Resources::Current(), bake, atlas.font)) {
        state.SkipWithError("the canvas cannot be drawn");
        return;
    }
    atlas.texture = render::MakeFontTexture(atlas.font);
    atlas.loaded = true;
    render::Frame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    render::CanvasPass canvas;
    // The first draw uploads the sprites.
    canvas.Draw(frame, batch, cache, atlas);
    glFinish();
    for (auto _ : state) {
        state.PauseTiming();
        session->Frame();
        glFinish();
        frame.stats = {};
        state.ResumeTiming();
        canvas.Draw(frame, batch, cache, atlas);
    }
    state.counters["draws"] = frame.stats.draws;
}
BENCHMARK(BM_DrawHeldRunCanvas)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The logic frame of the same held run, with the heap allocations it makes.
void BM_HeldRunLogicFrame(benchmark::State& state) {
    auto session = HeldRun(12);
    MeasureLogicFrames(state, *session);
}
BENCHMARK(BM_HeldRunLogicFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
