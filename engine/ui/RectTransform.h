#pragma once
#include "engine/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiComponent.h"

namespace engine {

class Canvas;

enum class RectAxis : int { Horizontal = 0, Vertical = 1 };

// Where a rect sits, in canvas units: its pivot's position, the scale from its
// own units to canvas units, and its unscaled size.
struct RectLayout {
    Vec2 size{0.0f};
    Vec2 pivot{0.5f};
    Vec2 origin{0.0f};
    Vec2 scale{1.0f};

    // Around the pivot, in the rect's own units.
    Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
    // In canvas units, scales applied (a negative scale mirrors, the rect stays upright).
    Rect CanvasRect() const;
    // The layout of a child placed in this one.
    RectLayout Child(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta,
                     Vec2 anchoredPosition, Vec2 localScale) const;
};

// The layout rect of a canvas element, beside its object's Transform.
//
// The anchors are fractions of the parent rect; sizeDelta is the size beyond the
// anchor span (the whole size for pointed anchors); the anchored position is the
// pivot's offset from the anchor point that the pivot picks within the span. The
// anchored position is stored as the Transform's local position (x, y), and the
// Transform's local scale (x, y) scales the rect around its pivot, so tweens of the
// local position or scale move and shrink the element. Rotation is not applied.
//
// An object under a canvas without a RectTransform fills its parent's rect.
class RectTransform : public UiComponent {
public:
    RectTransform() : UiComponent(UiKind::RectTransform) {}

    // The object's RectTransform, added if it has none.
    static RectTransform* Of(GameObject* go);

    Vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
    Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 v) { pivot_ = v; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 v) { sizeDelta_ = v; }
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 v);
    Vec2 localScale() const;

    // The lower-left and upper-right edges relative to their anchors.
    Vec2 offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
    void SetOffsetMin(Vec2 v);
    Vec2 offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vec2(1.0f) - pivot_); }
    void SetOffsetMax(Vec2 v);

    // Makes the rect `size` canvas units long along the axis, whatever the anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    // The layout from the canvas down to this rect (computed on each call).
    RectLayout ComputeLayout() const;
    // Around the pivot, unscaled canvas units.
    Rect rect() const { return ComputeLayout().LocalRect(); }
    // In canvas units, scales applied, origin bottom-left of the canvas.
    Rect GetCanvasRect() const { return ComputeLayout().CanvasRect(); }
    // In screen pixels, origin bottom-left.
    Rect GetScreenRect() const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // A screen point in the rect's own units around its pivot; false when the rect
    // is scaled flat and no point maps back.
    bool ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const;

    // The canvas at the top of this rect's chain, or none.
    Canvas* canvas() const;

private:
    Vec2 anchorMin_{0.5f};
    Vec2 anchorMax_{0.5f};
    Vec2 pivot_{0.5f};
    Vec2 sizeDelta_{100.0f};
};

}  // namespace engine
