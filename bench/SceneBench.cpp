// Tearing a scene down: every object leaves its scene one by one, so the cost of
// a removal decides whether a big scene unloads in linear or quadratic time.
#include <benchmark/benchmark.h>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"

namespace {

// A part that keeps one routine waiting, as the game's effects and panels do.
class Waiting : public engine::Component {
public:
    void Start() override { StartRoutine(Wait()); }

private:
    static engine::Routine Wait() {
        for (;;) {
            co_await engine::Wait::Seconds(60.0);
        }
    }
};

// range(0) animals, each with a rope and a model under it; every `routineEvery`-th
// one (0: none) runs a routine, so a part leaving must not look through every
// routine of the scene.
void Unload(benchmark::State& state, int routineEvery) {
    const auto roots = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        engine::Runtime rt;
        rt.RegisterScene("Big", [roots, routineEvery](engine::Scene&) {
            for (int i = 0; i < roots; ++i) {
                engine::GameObject* animal = engine::GameObject::Create("Animal");
                engine::GameObject::Create("Rope", animal->transform());
                engine::GameObject::Create("Model", animal->transform());
                if (routineEvery > 0 && i % routineEvery == 0) {
                    animal->AddComponent<Waiting>();
                }
            }
        });
        rt.RegisterScene("Empty", [](engine::Scene&) {});
        rt.LoadSceneNow("Big");
        if (routineEvery > 0) {
            rt.Tick(0.016f);  // the routines start
        }
        state.ResumeTiming();
        rt.LoadSceneNow("Empty");
    }
    state.SetComplexityN(roots * 3);
}

void BM_SceneUnload(benchmark::State& state) {
    Unload(state, 0);
}
BENCHMARK(BM_SceneUnload)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

void BM_SceneUnloadWithRoutines(benchmark::State& state) {
    Unload(state, 10);
}
BENCHMARK(BM_SceneUnloadWithRoutines)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
