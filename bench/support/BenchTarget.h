#pragma once
// The GL context the draw benchmarks share: one window for the whole program,
// since each context of its own would tear the window library down with it.
#include <benchmark/benchmark.h>

#include "render/Offscreen.h"

inline constexpr int kBenchWidth = 1080;
inline constexpr int kBenchHeight = 1920;

// The program's one offscreen target, 1080 x 1920.
render::OffscreenTarget& BenchTarget();
// Draws into the shared target from now on; false (the benchmark skipped) without one.
bool BindBenchTarget(benchmark::State& state);
