#include "ui/HoldHint.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "gameplay/PlayerCtrl.h"

void HoldHint::Awake() {
    text_ = gameObject()->GetComponent<engine::Text>();
    if (text_ != nullptr) {
        fullAlpha_ = text_->color().a;
    }
}

void HoldHint::Update() {
    if (text_ == nullptr || !PlayerCtrl::IsInitialized()) {
        return;
    }
    const PlayerCtrl* player = PlayerCtrl::Instance();
    const float dt = engine::Time::UnscaledDeltaTime();
    if (player->IsStartMove() && !player->IsOver()) {
        pulled_ += dt;
    }
    const bool wanted = !player->IsOver() && pulled_ < kLearnedAfter;
    const float target = wanted ? 1.0f : 0.0f;
    if (shown_ == target) {
        return;
    }
    shown_ = target > shown_ ? target : std::max(target, shown_ - kFadePerSecond * dt);
    engine::Color c = text_->color();
    c.a = fullAlpha_ * shown_;
    text_->SetColor(c);
}
