#pragma once
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "ui/UIPanelBase.h"

// "Loading" with dots that cycle every half second of real time. A pop-up: every
// show enters it afresh and starts the cycle over.
class UILoading : public UIPanelBase {
public:
    // One step of the cycle, in real seconds.
    static constexpr double kStepSeconds = 0.5;

    engine::Ref<engine::Text> loadText;

    std::string GetName() const override;
    UIShowType GetShowType() const override { return UIShowType::PopUp; }
    // Activates the panel (pointer blocking as it was) and starts the cycle.
    void OnEnter(const ParamList& args) override;
    // Deactivates the panel, which also ends the cycle.
    void OnExit() override;

private:
    engine::Routine LoadingShow();
};
