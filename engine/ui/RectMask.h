#pragma once
#include "engine/ui/UiComponent.h"

namespace engine {

// Clips everything below its object to its rect, for drawing and for presses. Its
// own graphics are not clipped by it (they lie inside its rect anyway). A disabled
// mask clips nothing.
class RectMask : public UiComponent {
public:
    RectMask() : UiComponent(UiKind::RectMask) {}
};

}  // namespace engine
