/*
 * Polls the player each frame, switches body to match a running speed-up, and while it is on
 * updates the timer's fill and the beat. Each switch restarts the beat.
 */
#include "ui/SpeedUpBadge.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "gameplay/PlayerCtrl.h"

void SpeedUpBadge::Update() {
    engine::GameObject* shown = body.Get();
    if (shown == nullptr) {
        return;
    }
    const PlayerCtrl* player = PlayerCtrl::IsInitialized() ? PlayerCtrl::Instance() : nullptr;
    const bool on = player != nullptr && player->IsSpeedUp() && !player->IsOver();
    if (shown->activeSelf() != on) {
        shown->SetActive(on);
        phase_ = 0.0f;
    }
    if (!on) {
        return;
    }
    if (engine::Image* ring = speedUpTimer.Get()) {
        ring->SetFillAmount(player->SpeedUpLeft());
    }
    phase_ = std::fmod(phase_ + engine::Time::UnscaledDeltaTime() * 3.0f, 1.0f);
    // Three beats a second, with the scale swinging between 0.95 and 1.05.
    const float s = 1.0f + 0.05f * std::sin(phase_ * 6.2831853f);
    shown->transform()->SetLocalScale(engine::Vec3(s, s, 1.0f));
}
