#pragma once
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "ui/UIBase.h"

// The tired warning. The run model switches its scene object on and off itself;
// it is never driven through the manager, so its lifecycle refuses to run.
class DangerTips : public UIBase {
public:
    // The red edge; its alpha pulses while the warning shows.
    engine::Ref<engine::Image> vignette;
    // Pulses per second; 0 keeps the edge steady.
    float pulseRate = 1.6f;
    float minAlpha = 0.45f;

    std::string GetName() const override;
    void OnEnter(const ParamList& args) override;
    void OnPause() override;
    void OnResume() override;
    void OnExit() override;
    void OnUpdate(const ParamList& args) override;

    void OnEnable() override;
    void Update() override;

private:
    float phase_ = 0.0f;
};
