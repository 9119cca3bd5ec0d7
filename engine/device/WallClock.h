#pragma once
#include <cstdint>

namespace engine {

// Wall-clock time for records that leave the game (file names, event stamps): the
// current runtime's clock, so tests can fix it, or the system clock without one.
std::int64_t WallClockUnixNanos();
inline std::int64_t WallClockUnixMillis() {
    return WallClockUnixNanos() / 1000000;
}

}  // namespace engine
