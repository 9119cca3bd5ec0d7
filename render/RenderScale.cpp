/*
 * Turns a stream of frame times into an index into the rung table, where a higher index is
 * coarser. Each accepted frame feeds two judges: a window of lengths that can lower quality once
 * full, and a running quick stretch that can raise it. The setters move the rung at once to keep
 * it between top and bottom, and only Frame reports a change, so read the quality again after
 * calling them.
 */
#include "render/RenderScale.h"

#include <algorithm>
#include <functional>

namespace render {

RenderScalePolicy::RenderScalePolicy() : RenderScalePolicy(Settings{}) {}

RenderScalePolicy::RenderScalePolicy(const Settings& settings)
    : settings_(settings), raiseWait_(settings.raiseAfter) {
    // At least 3, since two frames are dropped before averaging and the divisor must stay above
    // zero.
    settings_.window = std::clamp(settings_.window, 3, static_cast<int>(window_.size()));
}

// A height of 1080 gives about 0.593, so the 0.625 rung becomes the lowest; 640 or less gives 1.
float RenderScalePolicy::FloorFor(int height) {
    if (height <= 0) {
        return 1.0f;
    }
    return std::clamp(640.0f / static_cast<float>(height), kRungs.back().scale, 1.0f);
}

void RenderScalePolicy::SetFloor(float minScale) {
    floor_ = std::clamp(minScale, kRungs.back().scale, 1.0f);
    rung_ = std::min(rung_, BottomRung());
}

void RenderScalePolicy::SetMultisampleAvailable(bool available) {
    multisample_ = available;
    rung_ = std::max(rung_, TopRung());
}

std::size_t RenderScalePolicy::BottomRung() const {
    std::size_t bottom = TopRung();
    for (std::size_t i = bottom; i < kRungs.size(); ++i) {
        // A little slack: 640/1280 is exactly half.
        if (kRungs[i].scale >= floor_ - 1e-4f) {
            bottom = i;
        }
    }
    return bottom;
}

void RenderScalePolicy::StartWindow() {
    filled_ = 0;
}

bool RenderScalePolicy::Frame(double now) {
    if (last_ < 0.0) {
        last_ = now;
        quickSince_ = now;
        return false;
    }
    const double dt = now - last_;
    last_ = now;
    // Written as a negation so that a NaN is rejected too.
    if (!(dt > 0.0) || dt > settings_.stall) {
        // Not a frame: nothing before the gap is judged with what comes after.
        StartWindow();
        quickSince_ = now;
        return false;
    }
    // Checked before any step down, so a slow window after this point no longer counts against the
    // raise.
    if (raisedAt_ >= 0.0 && now - raisedAt_ >= settings_.settled) {
        raisedAt_ = -1.0;
        raiseWait_ = settings_.raiseAfter;
    }
    if (dt > settings_.quick) {
        quickSince_ = now;
    }
    window_[static_cast<std::size_t>(filled_++)] = dt;
    if (filled_ >= settings_.window) {
        const auto end = window_.begin() + filled_;
        // The two longest go to the front; the rest are averaged.
        std::partial_sort(window_.begin(), window_.begin() + 2, end, std::greater<>());
        double sum = 0.0;
        for (auto it = window_.begin() + 2; it != end; ++it) {
            sum += *it;
        }
        const double mean = sum / static_cast<double>(filled_ - 2);
        StartWindow();
        if (mean > settings_.slow) {
            return Lower(now);
        }
    }
    // Being below the top rung also keeps the unsigned index from wrapping in Raise.
    if (rung_ > TopRung() && now - quickSince_ >= raiseWait_) {
        return Raise(now);
    }
    return false;
}

bool RenderScalePolicy::Lower(double now) {
    quickSince_ = now;
    // Repeated failures wait 2, 4, 8, then 16 seconds with the default settings.
    if (raisedAt_ >= 0.0) {
        // The last step up did not hold: wait longer before the next.
        raiseWait_ = std::min(raiseWait_ * 2.0, settings_.raiseAfterMax);
        raisedAt_ = -1.0;
    }
    if (rung_ >= BottomRung()) {
        return false;
    }
    ++rung_;
    return true;
}

bool RenderScalePolicy::Raise(double now) {
    --rung_;
    // Frames drawn at the coarser rung must not count in judging the finer one.
    StartWindow();
    quickSince_ = now;
    raisedAt_ = now;
    return true;
}

}  // namespace render
