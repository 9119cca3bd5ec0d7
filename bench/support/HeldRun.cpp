/*
 * Counts the program's heap allocations through replaced global new and delete operators, and
 * brings a game session into a held run that benchmarks can step. HeldRun fills in the save
 * values, presses the start button and keeps a finger down; MeasureLogicFrames then compares the
 * allocation counter before and after its frames. The counter is shared by all threads.
 */
#include "support/HeldRun.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Input.h"
#include "engine/device/Devices.h"
#include "engine/settings/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/PlayerCtrl.h"

namespace {

std::atomic<std::size_t> g_allocations{0};

void Click(GameSession& session, const char* name) {
    std::vector<engine::Button*> buttons;
    engine::FindObjectsOfType<engine::Button>(buttons);
    for (engine::Button* b : buttons) {
        if (b->gameObject()->name() == name && b->isActiveAndEnabled()) {
            const engine::Vec2 at =
                b->gameObject()->GetComponent<engine::RectTransform>()->GetScreenRect().center();
            // Down and up go into separate frames, so the session sees a press and then a release.
            // Without a matching active button nothing is pressed.
            engine::Input::Current().FingerDown(1, at);
            session.Frame();
            engine::Input::Current().FingerUp(1, at);
            session.Frame();
            return;
        }
    }
}

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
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

std::size_t AllocationCount() {
    return g_allocations.load();
}

std::unique_ptr<GameSession> HeldRun(int level) {
    GameSession::Options options;
    options.resourcesFolder = PULLRUN_RESOURCES_DIR;
    options.screenWidth = 1080;
    options.screenHeight = 1920;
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
    // This finger is not lifted before the session is returned, so the run is still held when
    // measuring starts.
    engine::Input::Current().FingerDown(0, {540, 700});
    for (int i = 0; i < 240; ++i) {
        session->Frame();
    }
    return session;
}

bool NextHeldFrame(benchmark::State& state, GameSession& session) {
    session.Frame();
    if (PlayerCtrl::Instance()->IsOver()) {
        state.SkipWithError("the run ended during the measurement");
        return false;
    }
    return true;
}

void MeasureLogicFrames(benchmark::State& state, GameSession& session) {
    std::size_t frames = 0;
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        ++frames;
        if (!NextHeldFrame(state, session)) {
            break;
        }
    }
    const std::size_t after = AllocationCount();
    // Zero frames would divide by zero, so that case reports 0.
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(after - before) / static_cast<double>(frames) : 0.0;
}
