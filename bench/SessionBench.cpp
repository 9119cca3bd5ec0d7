// A headless session: how long it takes to start and draw its first frame, and
// whether its memory stays flat over a long play.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "data/GameConfig.h"
#include "ui/UIManager.h"

namespace {

GameSession::Options Headless() {
    GameSession::Options options;
    options.resourcesFolder = PULLRUN_RESOURCES_DIR;
    options.echoLog = false;
    return options;
}

bool HomeShown() {
    if (!UIManager::IsInitialized()) {
        return false;
    }
    const auto& panels = UIManager::Instance()->Panels();
    const auto it = panels.find(UIName::HomePanel);
    const UIBase* panel = it != panels.end() ? it->second.Get() : nullptr;
    return panel != nullptr && panel->CurrentStatus() == UIStatus::Show;
}

// Bytes the program holds on the heap now.
double HeapMiB() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// To the first frame (0), and on until the play scene has built its level and
// team and shows the home panel (1).
void BM_HeadlessStart(benchmark::State& state) {
    const bool toHome = state.range(0) != 0;
    int frames = 0;
    for (auto _ : state) {
        auto session = std::make_unique<GameSession>(Headless());
        session->Frame();
        frames = 1;
        while (toHome && frames < 600 && !HomeShown()) {
            session->Frame();
            ++frames;
        }
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_HeadlessStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The autoplay's levels, as a player plays them: the heap after the first 12 and
// after all of them. Nothing may keep a record of every level or clip played.
void BM_HeadlessHeapOverLevels(benchmark::State& state) {
    const auto levels = static_cast<int>(state.range(0));
    double early = 0.0, late = 0.0;
    for (auto _ : state) {
        GameSession session(Headless());
        std::ostringstream out;
        if (RunAutoplay(session, 12, out) != 0) {
            state.SkipWithError("the autoplay did not finish");
            break;
        }
        early = HeapMiB();
        for (int done = 12; done < levels; done += 12) {
            // The autoplay's own lines are no part of the session.
            out.str("");
            if (RunAutoplay(session, std::min(12, levels - done), out) != 0) {
                state.SkipWithError("the autoplay did not finish");
                break;
            }
        }
        late = HeapMiB();
    }
    state.counters["MiB_after_12"] = early;
    state.counters["MiB_at_end"] = late;
    state.counters["KiB_grown"] = (late - early) * 1024.0;
}
BENCHMARK(BM_HeadlessHeapOverLevels)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
