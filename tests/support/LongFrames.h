#pragma once
// A runtime for suites that step in frames longer than the engine's cut (0.1 s),
// so each Tick advances by exactly what the test says.
#include "engine/Runtime.h"

class LongFrameRuntime : public engine::Runtime {
public:
    LongFrameRuntime() { time().maximumDeltaTime = 1.0f; }
};
