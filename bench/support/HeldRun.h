#pragma once
// What the play-scene benchmarks share: a heap allocation count of the whole
// program, and the held run they measure.
#include <cstddef>
#include <memory>

#include <benchmark/benchmark.h>

#include "app/GameSession.h"

// Heap allocations the program has made so far. The program that links
// HeldRun.cpp counts every operator new.
std::size_t AllocationCount();

// The largest team of the tables (five of the last kind) held down the runway of
// a level on the 1080 x 1920 screen, warmed up so every pool and effect has been
// used once.
std::unique_ptr<GameSession> HeldRun(int level);

// One logic frame of the held run; false, with the benchmark failed, once the
// run has ended.
bool NextHeldFrame(benchmark::State& state, GameSession& session);

// Times the session's logic frames, one an iteration, and counts their heap
// allocations as "allocs_per_frame". Fails the benchmark if the run ends.
void MeasureLogicFrames(benchmark::State& state, GameSession& session);
