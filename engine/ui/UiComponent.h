#pragma once
#include <cstdint>

#include "engine/Component.h"

namespace engine {

// What a canvas component is, so the tree walk sorts an object's components with
// one cast each instead of one per type.
enum class UiKind : std::uint8_t {
    RectTransform,
    Canvas,
    Graphic,
    CanvasGroup,
    RectMask,
    Selectable,
    Other,
};

// Base of the canvas components.
class UiComponent : public Component {
public:
    UiKind uiKind() const { return kind_; }

protected:
    explicit UiComponent(UiKind kind) : kind_(kind) {}

private:
    UiKind kind_;
};

}  // namespace engine
