/*
 * Maps linear progress to eased progress with one closed formula per ease, without any state.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kHalfPi = 1.57079632679f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // The second half is the first turned about the midpoint, so both meet at 0.5; t =
            // 0.75 gives 1 - 2 * 0.0625 = 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) {
                return 4.0f * t * t * t;
            }
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * 2.0f * kHalfPi));
        case Ease::OutBack: {
            constexpr float s = 1.70158f;
            const float u = t - 1.0f;
            // u runs from -1 to 0. At t = 0.5 the result is about 1.088, already past the end
            // value.
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
    }
    // Reached only by a value that is none of the enumerators.
    return t;
}

}  // namespace engine
