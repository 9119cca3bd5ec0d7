// Tearing a scene down: every object leaves its scene one by one, so the cost of
// a removal decides whether a big scene unloads in linear or quadratic time.
#include <benchmark/benchmark.h>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace {

void BM_SceneUnload(benchmark::State& state) {
    const auto roots = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        engine::Runtime rt;
        rt.RegisterScene("Big", [roots](engine::Scene&) {
            for (int i = 0; i < roots; ++i) {
                engine::GameObject* animal = engine::GameObject::Create("Animal");
                engine::GameObject::Create("Rope", animal->transform());
                engine::GameObject::Create("Model", animal->transform());
            }
        });
        rt.RegisterScene("Empty", [](engine::Scene&) {});
        rt.LoadSceneNow("Big");
        state.ResumeTiming();
        rt.LoadSceneNow("Empty");
    }
    state.SetComplexityN(roots * 3);
}
BENCHMARK(BM_SceneUnload)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
