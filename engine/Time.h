#pragma once
#include <cstdint>

namespace engine {

// Frame time of the running runtime. Inside fixed-step hooks DeltaTime() is the
// fixed delta, as game code expects.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Scaled seconds since the runtime started.
    static double Now();
    // Unscaled seconds since the runtime started.
    static double RealtimeSinceStartup();
    static std::int64_t FrameCount();
};

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    std::int64_t frameCount = 0;
    std::int64_t fixedStepCount = 0;
    bool inFixedStep = false;
    // Fixed steps owed but not yet run.
    double fixedAccumulator = 0.0;
    int maxFixedStepsPerFrame = 8;
    // The longest frame Tick takes, in unscaled seconds; longer ones are cut to it.
    float maximumDeltaTime = 0.1f;
    // The largest time scale SetTimeScale takes.
    static constexpr float kMaxTimeScale = 100.0f;
};

}  // namespace engine
