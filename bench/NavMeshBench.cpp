// Path queries across a square grid with every third cell of every other row
// missing: the search looks at every corner of the outline, so its cost grows
// with the outline's size.
#include <benchmark/benchmark.h>

#include "engine/nav/NavMesh.h"

namespace {

void BM_NavMeshPath(benchmark::State& state) {
    const auto size = static_cast<int>(state.range(0));
    engine::NavMesh mesh;
    for (int z = 0; z < size; ++z) {
        for (int x = 0; x < size; ++x) {
            if (z % 2 == 1 && x % 3 == 1) {
                continue;
            }
            const auto fx = static_cast<float>(x);
            const auto fz = static_cast<float>(z);
            mesh.AddPolygon(
                {{fx, 0.0f, fz}, {fx + 1, 0.0f, fz}, {fx + 1, 0.0f, fz + 1}, {fx, 0.0f, fz + 1}});
        }
    }
    const float far = static_cast<float>(size) - 0.5f;
    engine::NavPath path;
    for (auto _ : state) {
        mesh.CalculatePath({0.5f, 0.0f, 0.5f}, {far, 0.0f, far}, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.SetComplexityN(size * size);
}
BENCHMARK(BM_NavMeshPath)->RangeMultiplier(2)->Range(4, 32)->Complexity();

}  // namespace
