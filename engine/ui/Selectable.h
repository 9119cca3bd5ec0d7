#pragma once
#include <cstdint>

#include "engine/Math.h"
#include "engine/ui/UiComponent.h"

namespace engine {

enum class SelectionState : std::uint8_t { Normal, Pressed, Disabled };

// A control that takes presses. The event system gives a press to the nearest
// enabled control on the pressed graphic's object or above it; the control then
// takes the finger's drags and its release.
class Selectable : public UiComponent {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Its own flag, active and enabled, and no enclosing group forbids it.
    bool IsInteractable() const;

    bool isPressed() const { return pressCount_ > 0; }
    // For the renderer's tint.
    SelectionState state() const;

    // Called by the event system.
    virtual void OnPointerDown(Vec2 screenPoint);
    virtual void OnDrag(Vec2 /*screenPoint*/) {}
    virtual void OnPointerUp(Vec2 screenPoint);
    virtual void OnPointerClick() {}

protected:
    Selectable() : UiComponent(UiKind::Selectable) {}

private:
    bool interactable_ = true;
    int pressCount_ = 0;
};

}  // namespace engine
