#include "ui/UILoading.h"

#include "data/GameConfig.h"
#include "engine/GameObject.h"

std::string UILoading::GetName() const {
    return UIName::Loading;
}

void UILoading::OnEnter(const ParamList& /*args*/) {
    gameObject()->SetActive(true);
    // Entering a shown pop-up again restarts the cycle rather than running two.
    StopRoutine("LoadingShow");
    StartRoutine("LoadingShow", LoadingShow());
}

void UILoading::OnExit() {
    gameObject()->SetActive(false);
}

engine::Routine UILoading::LoadingShow() {
    // The one wait, reused for every step.
    const engine::WaitAwaiter step = engine::Wait::Realtime(kStepSeconds);
    static constexpr const char* kFrames[] = {"Loading", "Loading.", "Loading..", "Loading..."};
    for (;;) {
        for (const char* frame : kFrames) {
            if (engine::Text* text = loadText.Get()) {
                text->SetText(frame);
            }
            co_await step;
        }
    }
}
