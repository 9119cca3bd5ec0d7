/*
 * Gives wall-clock nanoseconds, which can jump back when the system time is set.
 */
#include "engine/Clock.h"

#include <chrono>

namespace engine {

std::int64_t SystemClock::NowUnixNanos() const {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
