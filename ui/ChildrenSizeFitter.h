#pragma once
#include <cstdint>

#include "engine/Component.h"

enum class FitMode : std::int32_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

// Re-centres an element on its descendants. The fit modes are kept for the
// editor; nothing reads them, and the property setters store nothing.
class ChildrenSizeFitter : public engine::Component {
public:
    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;

    FitMode horizontalFit() const { return m_HorizontalFit; }
    void SetHorizontalFit(FitMode /*mode*/) {}
    FitMode verticalFit() const { return m_VerticalFit; }
    void SetVerticalFit(FitMode /*mode*/) {}

    // Logs "ChangeValue"; nothing else.
    void SetDirty();
    // Moves the element's pivot to the mean world position of itself and all its
    // descendants, which stay where they are on screen and all become its direct
    // children.
    void UpdateSize();
};
