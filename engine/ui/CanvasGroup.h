#pragma once
#include <algorithm>

#include "engine/ui/UiComponent.h"

namespace engine {

// Fades and gates everything on its object and below: the drawn alpha is the
// product of the groups above, a group that is not interactable disables the
// controls below it, and one that does not block raycasts lets presses through
// its whole subtree. A disabled group has no effect.
class CanvasGroup : public UiComponent {
public:
    CanvasGroup() : UiComponent(UiKind::CanvasGroup) {}

    float alpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace engine
