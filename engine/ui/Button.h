#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Clicks when a finger that pressed it is released over it while it is still
// interactable. It catches presses through a raycast-target graphic on its own
// object (or on a child, such as its label).
class Button : public Selectable {
public:
    UiEvent<> onClick;

    void OnPointerClick() override;
};

}  // namespace engine
