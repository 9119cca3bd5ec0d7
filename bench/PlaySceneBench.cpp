#include <benchmark/benchmark.h>

#include "gameplay/PlayerCtrl.h"
#include "support/HeldRun.h"

namespace {

// A held frame of the play scene with the largest team: five of the last kind
// side by side, on the longest runway.
void BM_HeldRunFrame(benchmark::State& state) {
    auto session = HeldRun(12);
    MeasureLogicFrames(state, *session);
    state.counters["team"] = static_cast<double>(PlayerCtrl::Instance()->animalBases.size());
}
BENCHMARK(BM_HeldRunFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
