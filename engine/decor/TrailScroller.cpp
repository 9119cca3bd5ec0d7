/*
 * Moves a wrapped offset on each frame and writes it to the renderer's material with the pattern,
 * tiling and flat flag, so a changed setting shows at the next Update.
 */
#include "engine/decor/TrailScroller.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/graphics/Renderer.h"

namespace engine {

void TrailScroller::Advance(float dt) {
    if (!std::isfinite(dt) || !std::isfinite(speed)) {
        return;
    }
    // Wrapped every step, so a long session keeps the offset's precision.
    const float next = offset_ + speed * dt;
    // Subtracting the floor also wraps backwards scrolling: -0.2 becomes 0.8.
    offset_ = next - std::floor(next);
    // A tiny negative `next`, such as -1e-9, rounds to exactly 1 above, outside the range.
    if (offset_ >= 1.0f) {
        offset_ = 0.0f;
    }
    Apply();
}

void TrailScroller::OnEnable() {
    Apply();
}

void TrailScroller::Update() {
    Advance(unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void TrailScroller::Apply() {
    auto* r = GetComponent<Renderer>();
    if (r == nullptr) {
        return;
    }
    const auto& m = r->material();
    m->SetFloat(kPatternProperty, static_cast<float>(pattern));
    m->SetFloat(kOffsetProperty, offset_);
    m->SetFloat(kTilingProperty, tiling);
    m->SetFloat(kFlatProperty, flat ? 1.0f : 0.0f);
}

}  // namespace engine
