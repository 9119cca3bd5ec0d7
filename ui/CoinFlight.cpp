/*
 * Fly converts both centres into local points of this object's rectangle and restarts the clock;
 * Update then places every coin from that one clock until the last has landed. A negative elapsed
 * time means no flight.
 */
#include "ui/CoinFlight.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

void CoinFlight::Fly(const engine::RectTransform& from, const engine::RectTransform& to) {
    auto* area = engine::RectTransform::Of(gameObject());
    // With no area, no coins or a failed conversion, the clock is left untouched.
    if (area == nullptr || coins.empty() ||
        !area->ScreenPointToLocal(from.GetScreenRect().center(), from_) ||
        !area->ScreenPointToLocal(to.GetScreenRect().center(), to_)) {
        return;
    }
    elapsed_ = 0.0f;
    Update();
}

void CoinFlight::Update() {
    if (!flying()) {
        return;
    }
    elapsed_ += engine::Time::UnscaledDeltaTime();
    bool any = false;
    for (std::size_t i = 0; i < coins.size(); ++i) {
        engine::RectTransform* coin = coins[i].Get();
        if (coin == nullptr) {
            continue;
        }
        // With the default values, coin 2 starts at 0.10 s and lands at 0.55 s.
        const float t = (elapsed_ - stagger * static_cast<float>(i)) / flightTime;
        const bool on = t >= 0.0f && t < 1.0f;
        any = any || t < 1.0f;
        if (coin->gameObject()->activeSelf() != on) {
            coin->gameObject()->SetActive(on);
        }
        if (!on) {
            continue;
        }
        // Eased in, so each coin leaves slowly and lands fast; the arc lifts it midway.
        const float e = t * t;
        // The lift term peaks at e = 0.5, where it equals lift exactly.
        const engine::Vec2 p =
            from_ + (to_ - from_) * e + engine::Vec2(0.0f, lift * 4.0f * e * (1.0f - e));
        coin->SetAnchoredPosition(p);
        const float s = 1.0f - 0.35f * t;
        coin->transform()->SetLocalScale(engine::Vec3(s, s, 1.0f));
    }
    if (!any) {
        elapsed_ = -1.0f;
    }
}
