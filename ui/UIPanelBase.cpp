/*
 * Drives a panel's life cycle with two switches: the game object's active flag, raised on entry
 * and resume, and the canvas group's raycast blocking, which PanelEnable turns on then and off on
 * pause and exit.
 */
#include "ui/UIPanelBase.h"

#include <stdexcept>

#include "engine/GameObject.h"
#include "framework/ComUtil.h"

void UIPanelBase::Awake() {
    canvasGroup = ComUtil::GetOrAddComponent<engine::CanvasGroup>(gameObject());
}

std::string UIPanelBase::GetName() const {
    throw std::logic_error("not implemented");
}

void UIPanelBase::OnEnter(const ParamList& /*args*/) {
    gameObject()->SetActive(true);
    PanelEnable(true);
}

void UIPanelBase::OnPause() {
    PanelEnable(false);
}

void UIPanelBase::OnResume() {
    // Activated again here because a subclass may switch the object off in its own OnPause.
    gameObject()->SetActive(true);
    PanelEnable(true);
}

void UIPanelBase::OnExit() {
    PanelEnable(false);
}

void UIPanelBase::OnUpdate(const ParamList& /*args*/) {}

void UIPanelBase::PanelEnable(bool _enable) {
    // A panel placed inactive in the scene can be paused before it ever woke up.
    if (!canvasGroup) {
        canvasGroup = ComUtil::GetOrAddComponent<engine::CanvasGroup>(gameObject());
    }
    canvasGroup->SetBlocksRaycasts(_enable);
}
