/*
 * Lowers the group's alpha step by step once the player reports the run over, and sets it straight
 * back to 1 while it is not.
 */
#include "ui/RunHudFade.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/ComUtil.h"
#include "gameplay/PlayerCtrl.h"

void RunHudFade::Awake() {
    group_ = ComUtil::GetOrAddComponent<engine::CanvasGroup>(gameObject());
    group_->SetBlocksRaycasts(false);
}

void RunHudFade::Update() {
    if (group_ == nullptr || !PlayerCtrl::IsInitialized()) {
        return;
    }
    const bool over = PlayerCtrl::Instance()->IsOver();
    // A fadeTime of zero or less gives a step of 1, a whole fade in one frame.
    const float step = fadeTime > 0.0f ? engine::Time::UnscaledDeltaTime() / fadeTime : 1.0f;
    const float alpha = over ? std::max(0.0f, group_->alpha() - step) : 1.0f;
    if (alpha != group_->alpha()) {
        group_->SetAlpha(alpha);
    }
}
