// Draw time of the play scene against a frame that only clears, in one run.
// Needs a display: run under `xvfb-run -a`.
#include <benchmark/benchmark.h>

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "app/GameSession.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/PlayerCtrl.h"
#include "render/Offscreen.h"
#include "render/Renderer.h"

// Counts heap allocations of the whole program, so a frame can be measured.
namespace {
std::atomic<std::size_t> g_allocations{0};
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// One context and target for the whole run: both frames draw into the same one.
render::OffscreenTarget& Target() {
    static render::OffscreenTarget target(kWidth, kHeight);
    return target;
}

void Click(GameSession& session, const char* name) {
    std::vector<engine::Button*> buttons;
    engine::FindObjectsOfType<engine::Button>(buttons);
    for (engine::Button* b : buttons) {
        if (b->gameObject()->name() == name && b->isActiveAndEnabled()) {
            const engine::Vec2 at =
                b->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect().center();
            engine::Input::Current().FingerDown(1, at);
            session.Frame();
            engine::Input::Current().FingerUp(1, at);
            session.Frame();
            return;
        }
    }
}

// The largest team of the tables (five of the last kind) held down the runway of
// a level, warmed up so every pool and effect has been used once.
std::unique_ptr<GameSession> HeldRun(int level) {
    GameSession::Options options;
    options.resourcesFolder = PULLRUN_RESOURCES_DIR;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    auto session = std::make_unique<GameSession>(options);
    auto& store = session->runtime().GetService<engine::Devices>().settings();
    store.SetInt("cur_animal", 12);
    store.SetInt("cur_animal_count", 5);
    store.SetInt("upgrade_count_model", 0);
    store.SetInt("GameLevel", level);
    store.SetInt("upgrade_stamina_level", 30);
    for (int i = 0; i < 180; ++i) {
        session->Frame();
    }
    Click(*session, "gamePlayBtn");
    engine::Input::Current().FingerDown(0, {540, 700});
    for (int i = 0; i < 240; ++i) {
        session->Frame();
    }
    return session;
}

void BM_DrawClearOnlyFrame(benchmark::State& state) {
    render::OffscreenTarget& target = Target();
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    target.Bind();
    for (auto _ : state) {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.53f, 0.77f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glFinish();
    }
}
BENCHMARK(BM_DrawClearOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Each measured draw shows the next logic frame; the logic runs outside the timing.
void BM_DrawHeldRunFrame(benchmark::State& state) {
    render::OffscreenTarget& target = Target();
    if (!target.ok()) {
        state.SkipWithError(target.error().c_str());
        return;
    }
    target.Bind();
    auto session = HeldRun(static_cast<int>(state.range(0)));
    render::Renderer renderer;
    if (!renderer.Init()) {
        state.SkipWithError("the renderer cannot start");
        return;
    }
    engine::Screen::SetSize(kWidth, kHeight);
    render::FrameLook look;
    // The first draw uploads meshes and textures.
    renderer.Render(session->runtime(), kWidth, kHeight, look);
    glFinish();
    std::size_t frames = 0, drawAllocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        session->Frame();
        if (PlayerCtrl::Instance()->IsOver()) {
            state.SkipWithError("the run ended during the measurement");
            break;
        }
        state.ResumeTiming();
        const std::size_t before = g_allocations.load();
        renderer.Render(session->runtime(), kWidth, kHeight, look);
        glFinish();
        drawAllocations += g_allocations.load() - before;
        ++frames;
    }
    const render::Renderer::FrameStats& stats = renderer.lastFrame();
    state.counters["draws"] = stats.draws;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["draw_allocs"] =
        frames > 0 ? static_cast<double>(drawAllocations) / static_cast<double>(frames) : 0.0;
}
// Level 12 has the longest runway; the others show which scenery costs most.
BENCHMARK(BM_DrawHeldRunFrame)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_DrawHeldRunFrame)
    ->DenseRange(1, 11)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Name("BM_DrawHeldRunFrameLevel");

// The logic frame of the same held run, with the heap allocations it makes.
void BM_HeldRunLogicFrame(benchmark::State& state) {
    auto session = HeldRun(12);
    std::size_t frames = 0;
    const std::size_t before = g_allocations.load();
    for (auto _ : state) {
        session->Frame();
        ++frames;
        if (PlayerCtrl::Instance()->IsOver()) {
            state.SkipWithError("the run ended during the measurement");
            break;
        }
    }
    const std::size_t after = g_allocations.load();
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(after - before) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_HeldRunLogicFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
