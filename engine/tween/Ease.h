#pragma once
#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
};

// Eased progress for t in [0, 1]; t outside is clamped. Every ease maps 0 to 0 and
// 1 to 1; OutBack overshoots in between.
float EaseValue(Ease ease, float t);

}  // namespace engine
