/*
 * Answers time queries from the current runtime's state, or from a constant default state when no
 * runtime is current, so callers need no check of their own.
 */
#include "engine/Time.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace engine {
namespace {
const TimeState& Current() {
    static const TimeState idle;
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? rt->time() : idle;
}
}  // namespace

float Time::DeltaTime() {
    const TimeState& t = Current();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Current().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return Current().fixedDeltaTime;
}
float Time::TimeScale() {
    return Current().timeScale;
}
void Time::SetTimeScale(float scale) {
    if (Runtime* rt = Runtime::Current()) {
        // Not-a-number and negative scales stop time; huge ones are capped.
        rt->time().timeScale = scale > 0.0f ? std::min(scale, TimeState::kMaxTimeScale) : 0.0f;
    }
}
double Time::Now() {
    return Current().time;
}
double Time::RealtimeSinceStartup() {
    return Current().unscaledTime;
}
std::int64_t Time::FrameCount() {
    return Current().frameCount;
}

}  // namespace engine
