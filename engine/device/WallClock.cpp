/*
 * Looks up the current runtime on each call and falls back to the system clock.
 */
#include "engine/device/WallClock.h"

#include "engine/Runtime.h"

namespace engine {

std::int64_t WallClockUnixNanos() {
    if (const Runtime* rt = Runtime::Current()) {
        return rt->clock().NowUnixNanos();
    }
    return SystemClock().NowUnixNanos();
}

}  // namespace engine
