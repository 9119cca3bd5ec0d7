#include "ui/HoldHint.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/ComUtil.h"
#include "gameplay/PlayerCtrl.h"

void HoldHint::Awake() {
    group_ = ComUtil::GetOrAddComponent<engine::CanvasGroup>(gameObject());
    // Only a picture: a finger on it pulls the team.
    group_->SetBlocksRaycasts(false);
    group_->SetAlpha(shown_);
}

void HoldHint::Update() {
    if (group_ == nullptr || !PlayerCtrl::IsInitialized()) {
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
    group_->SetAlpha(shown_);
    if (shown_ <= 0.0f) {
        // Gone for good: nothing of it is left to draw or animate.
        gameObject()->SetActive(false);
    }
}
