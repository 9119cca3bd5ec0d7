/*
 * Play stores the target and zeroes the clock; Update then adds unscaled time each frame and shows
 * the eased value until the clock reaches delay plus duration, when Finish shows the exact target.
 */
#include "ui/CountUpText.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "gameplay/TextFormat.h"

std::string CountUpText::Write(Format format, double value) {
    if (format == Format::Distance) {
        return FormatN2(value) + "m";
    }
    return Prefixed("$", std::llround(value));
}

void CountUpText::Play(double target) {
    target_ = target;
    elapsed_ = 0.0f;
    Show(0.0);
}

void CountUpText::Finish() {
    elapsed_ = delay + duration;
    Show(target_);
}

void CountUpText::Update() {
    if (!counting()) {
        return;
    }
    elapsed_ += engine::Time::UnscaledDeltaTime();
    if (!counting() || duration <= 0.0f) {
        Finish();
        return;
    }
    const float t = std::clamp((elapsed_ - delay) / duration, 0.0f, 1.0f);
    // Cubic ease-out: at half the duration t = 0.5 gives 1 - 0.125 = 0.875, so a target of 80
    // already reads 70.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    Show(target_ * static_cast<double>(eased));
}

void CountUpText::Show(double value) {
    if (text_ == nullptr) {
        text_ = gameObject()->GetComponent<engine::Text>();
    }
    if (text_ != nullptr) {
        text_->SetText(Write(format, value));
    }
}
