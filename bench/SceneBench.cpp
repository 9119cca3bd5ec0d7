// Tearing a scene down: every object leaves its scene one by one, so the cost of
// a removal decides whether a big scene unloads in linear or quadratic time.
#include <benchmark/benchmark.h>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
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

// The same teardown with every tenth animal running a routine: each part leaving
// must not look through every routine of the scene.
void BM_SceneUnloadWithRoutines(benchmark::State& state) {
    const auto roots = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        engine::Runtime rt;
        rt.RegisterScene("Big", [roots](engine::Scene&) {
            for (int i = 0; i < roots; ++i) {
                engine::GameObject* animal = engine::GameObject::Create("Animal");
                engine::GameObject::Create("Rope", animal->transform());
                engine::GameObject::Create("Model", animal->transform());
                if (i % 10 == 0) {
                    animal->AddComponent<Waiting>();
                }
            }
        });
        rt.RegisterScene("Empty", [](engine::Scene&) {});
        rt.LoadSceneNow("Big");
        rt.Tick(0.016f);
        state.ResumeTiming();
        rt.LoadSceneNow("Empty");
    }
    state.SetComplexityN(roots * 3);
}
BENCHMARK(BM_SceneUnloadWithRoutines)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
