#pragma once
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "ui/UIPanelBase.h"

// The counter shown during a run: the footsteps left. Fixed and outside the
// stack, so it neither pauses the home panel nor is paused by it.
class UIGamePanel : public UIPanelBase {
public:
    engine::Ref<engine::GameObject> footstepTip;
    engine::Ref<engine::Text> footstepsText;

    std::string GetName() const override;
    UIShowType GetShowType() const override { return UIShowType::Fixed; }
    bool IsIntoStack() const override { return false; }

    void UpdateFootsteps(int steps);
};
