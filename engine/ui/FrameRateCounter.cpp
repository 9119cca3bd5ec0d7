/*
 * Shows the average frame rate over roughly the last second of unscaled time. Update keeps frame
 * times in a ring buffer with their running sum, and touches the label only when the rounded
 * number changes.
 */
#include "engine/ui/FrameRateCounter.h"

#include <cmath>
#include <cstdio>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"

namespace engine {

FrameRateCounter::FrameRateCounter() {
    label_.reserve(16);
}

void FrameRateCounter::Show() {
    SetEnabled(true);
    gameObject()->SetActive(true);
}

void FrameRateCounter::Hide() {
    gameObject()->SetActive(false);
}

void FrameRateCounter::SetText(Text* text) {
    text_.Reset(text);
    shown_ = -1;  // the new text gets the number at the next frame
}

void FrameRateCounter::Awake() {
    // A text set before Awake is kept.
    if (!text_) {
        text_.Reset(GetComponent<Text>());
    }
}

void FrameRateCounter::OnEnable() {
    // Frames from before it was hidden say nothing about now.
    Reset();
}

void FrameRateCounter::Reset() {
    head_ = 0;
    count_ = 0;
    total_ = 0.0;
}

void FrameRateCounter::Update() {
    const float dt = Time::UnscaledDeltaTime();
    if (dt <= 0.0f) {
        return;
    }
    // A full ring gives up its oldest frame to make room for the new one.
    if (count_ == kCapacity) {
        total_ -= samples_[static_cast<std::size_t>(head_)];
        head_ = (head_ + 1) % kCapacity;
        --count_;
    }
    samples_[static_cast<std::size_t>((head_ + count_) % kCapacity)] = dt;
    ++count_;
    total_ += dt;
    // Keep just enough of the newest frames to span a second.
    while (count_ > 1 && total_ - samples_[static_cast<std::size_t>(head_)] >= 1.0 - 1e-6) {
        total_ -= samples_[static_cast<std::size_t>(head_)];
        head_ = (head_ + 1) % kCapacity;
        --count_;
    }
    fps_ = static_cast<float>(count_ / total_);

    const int rounded = static_cast<int>(std::lround(fps_));
    if (rounded != shown_) {
        shown_ = rounded;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d FPS", rounded);
        label_.assign(buffer);
        if (Text* text = text_.Get()) {
            text->SetText(label_);
        }
    }
}

}  // namespace engine
