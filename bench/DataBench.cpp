#include <benchmark/benchmark.h>

#include "data/DataMgr.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace {

// The game tables as every play-scene load reads them: text, JSON, ids, maps.
void BM_LoadGameTables(benchmark::State& state) {
    engine::Runtime rt;
    engine::LogCapture quiet;
    engine::Resources::Current().SetRoot(PULLRUN_RESOURCES_DIR);
    for (auto _ : state) {
        DataMgr::Load();
        benchmark::DoNotOptimize(DataMgr::gd());
    }
    if (DataMgr::gd() == nullptr) {
        state.SkipWithError("the game tables did not load");
    }
}
BENCHMARK(BM_LoadGameTables)->Unit(benchmark::kMicrosecond);

}  // namespace
