/*
 * Drives the ring and the finger from one phase that runs from 0 to 1 in each period of unscaled
 * time. OnEnable restarts it and Update advances it, and both call Apply to turn it into scale,
 * alpha and position.
 */
#include "ui/PressPulse.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void PressPulse::OnEnable() {
    phase_ = 0.0f;
    Apply();
}

void PressPulse::Update() {
    if (period <= 0.0f) {
        return;
    }
    phase_ = std::fmod(phase_ + engine::Time::UnscaledDeltaTime() / period, 1.0f);
    Apply();
}

void PressPulse::Apply() {
    if (engine::GameObject* r = ring.Get()) {
        // The ring leaves as the finger lands and is gone before the next press.
        const float spread = std::clamp((phase_ - 0.15f) / 0.7f, 0.0f, 1.0f);
        // At phase 0.5 spread is 0.35 / 0.7 = 0.5, so with ringFrom 0.45 the scale is 0.725 and
        // the alpha below is 0.45.
        const float scale = ringFrom + (1.0f - ringFrom) * spread;
        r->transform()->SetLocalScale(engine::Vec3(scale, scale, 1.0f));
        if (auto* image = r->GetComponent<engine::Image>()) {
            engine::Color c = image->color();
            c.a = phase_ < 0.15f ? 0.0f : 0.9f * (1.0f - spread);
            image->SetColor(c);
        }
    }
    if (engine::GameObject* f = finger.Get()) {
        auto* rect = engine::RectTransform::Of(f);
        if (rect == nullptr) {
            return;
        }
        // Read once, before the first dip is written; read again later, a dipped position could
        // become the rest height and the finger would sink.
        if (!fingerRestKnown_) {
            fingerRestY_ = rect->anchoredPosition().y;
            fingerRestKnown_ = true;
        }
        // Down quickly, held, then back up: a press, not a bounce.
        const float down = phase_ < 0.15f   ? phase_ / 0.15f
                           : phase_ < 0.55f ? 1.0f
                           : phase_ < 0.75f ? 1.0f - (phase_ - 0.55f) / 0.2f
                                            : 0.0f;
        const engine::Vec2 p = rect->anchoredPosition();
        rect->SetAnchoredPosition({p.x, fingerRestY_ - fingerDip * down});
    }
}
