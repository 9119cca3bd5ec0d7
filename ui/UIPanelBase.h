#pragma once
#include "engine/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/UIBase.h"

// Base of the full-screen panels: stacked, shown by activating the object and
// gated by the group fader's pointer blocking.
class UIPanelBase : public UIBase {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;

    // Takes the object's group fader, adding one if it has none. Subclasses that
    // override Awake call this one first.
    void Awake() override;

    // Every concrete panel overrides it; throws std::logic_error otherwise.
    std::string GetName() const override;
    UIShowType GetShowType() const override { return UIShowType::Normal; }
    bool IsIntoStack() const override { return true; }
    void OnEnter(const ParamList& args) override;
    // Stays visible but takes no input.
    void OnPause() override;
    void OnResume() override;
    // Leaves the object active; panels that must vanish deactivate it themselves.
    void OnExit() override;
    void OnUpdate(const ParamList& args) override;

    void PanelEnable(bool _enable);
};
