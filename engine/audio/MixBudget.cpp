/*
 * Measures a clip's loudest finite sample and turns the combined reach of the voices into one
 * shared gain.
 */
#include "engine/audio/MixBudget.h"

#include <algorithm>
#include <cmath>

#include "engine/device/Audio.h"

namespace engine::audio {

float MixBudget::PeakOf(const AudioClip& clip) {
    float peak = 0.0f;
    for (float s : clip.samples()) {
        if (std::isfinite(s)) {
            peak = std::max(peak, std::abs(s));
        }
    }
    return std::min(peak, 1.0f);
}

float MixBudget::ScaleFor(float reach) {
    const float loud = std::isfinite(reach) ? std::max(reach, 0.0f) * kMasterGain : 0.0f;
    // Reach 3 gives loud 2.1 and scale 0.7 * 0.9 / 2.1 = 0.3, so the sum peaks at 0.9.
    return loud > kHeadroom ? kMasterGain * kHeadroom / loud : kMasterGain;
}

}  // namespace engine::audio
