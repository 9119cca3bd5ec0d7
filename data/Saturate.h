#pragma once
#include <cstdint>
#include <limits>

// Sums of money, earnings, level numbers and upgrade values stop at the ends of
// int32 instead of wrapping: a long-played save must never turn rich into broke.
inline std::int32_t SatAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (sum < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(sum);
}
