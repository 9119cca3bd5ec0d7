/*
 * Works out where rects lie from anchors, pivots, sizes and scales. ChainOf finds the root canvas,
 * LayoutOf recurses up to it, and on the way back Child places one RectTransform at a time inside
 * its parent's layout. CanvasRect then gives canvas units, and the canvas scale factor turns those
 * into pixels. Layouts are not stored, so a change to an ancestor shows in the next call, at the
 * price of another walk up the tree.
 */
#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"

namespace engine {
namespace {

// Outside any canvas a rect is laid out on the screen itself, one unit a pixel.
RectLayout ScreenLayout() {
    RectLayout l;
    l.size = Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    l.pivot = Vec2(0.0f);
    return l;
}

// The root and canvas must come as a pair from ChainOf, because the canvas is dereferenced when
// the walk reaches the root. With a null root the recursion runs past the topmost parent and
// starts from the screen.
RectLayout LayoutOf(const Transform* t, const Transform* root, const Canvas* canvas) {
    if (t == nullptr) {
        return ScreenLayout();
    }
    if (t == root) {
        return canvas->RootLayout();
    }
    const RectLayout parent = LayoutOf(t->parent(), root, canvas);
    const auto* rt = ui_detail::Find<RectTransform>(t->gameObject(), UiKind::RectTransform);
    // The parent's layout passes through untouched, so this object's own local position and scale
    // have no effect on the rects below it.
    if (rt == nullptr) {
        return parent;
    }
    return parent.Child(rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->sizeDelta(),
                        rt->anchoredPosition(), rt->localScale());
}

// The canvas this transform is laid out in, and the object that carries it.
struct Chain {
    const Transform* root;
    const Canvas* canvas;
};
Chain ChainOf(const Transform* t) {
    const Transform* root = ui_detail::RootCanvasTransform(t);
    const Canvas* canvas =
        root != nullptr ? ui_detail::Find<Canvas>(root->gameObject(), UiKind::Canvas) : nullptr;
    return {root, canvas};
}

}  // namespace

Rect RectLayout::CanvasRect() const {
    // A negative scale swaps the corners: width 100, pivot 0.25 and scale -1 put them at 25 and
    // -75 from the origin. The min and max below put them back in order.
    const Vec2 a = origin + scale * (-pivot * size);
    const Vec2 b = origin + scale * ((Vec2(1.0f) - pivot) * size);
    return Rect::MinMax(glm::min(a, b), glm::max(a, b));
}

RectLayout RectLayout::Child(Vec2 anchorMin, Vec2 anchorMax, Vec2 childPivot, Vec2 sizeDelta,
                             Vec2 anchoredPosition, Vec2 localScale) const {
    const Vec2 lo = -pivot * size;
    const Vec2 amin = lo + anchorMin * size;
    const Vec2 amax = lo + anchorMax * size;
    RectLayout c;
    // A parent 200 wide, anchors 0.25 and 0.75 and a sizeDelta of 20 give a width of 100 + 20 =
    // 120. The size stays unscaled; scale is carried separately.
    c.size = (amax - amin) + sizeDelta;
    c.pivot = childPivot;
    c.origin = origin + scale * (amin + (amax - amin) * childPivot + anchoredPosition);
    c.scale = scale * localScale;
    return c;
}

RectTransform* RectTransform::Of(GameObject* go) {
    if (go == nullptr) {
        return nullptr;
    }
    if (auto* rt = ui_detail::Find<RectTransform>(go, UiKind::RectTransform)) {
        return rt;
    }
    return go->AddComponent<RectTransform>();
}

Vec2 RectTransform::anchoredPosition() const {
    const Vec3 p = transform()->localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // Starting from the current position keeps z as it was.
    Vec3 p = transform()->localPosition();
    p.x = v.x;
    p.y = v.y;
    transform()->SetLocalPosition(p);
}

Vec2 RectTransform::localScale() const {
    const Vec3 s = transform()->localScale();
    return {s.x, s.y};
}

void RectTransform::SetOffsetMin(Vec2 v) {
    // Holds the upper-right edge still. With size 100, pivot 0.5 and position 0, moving the lower
    // offset from -50 to -30 gives size 80 and position 10, so the upper offset remains 50.
    const Vec2 delta = v - offsetMin();
    sizeDelta_ -= delta;
    SetAnchoredPosition(anchoredPosition() + delta * (Vec2(1.0f) - pivot_));
}

void RectTransform::SetOffsetMax(Vec2 v) {
    // The mirror case: the size grows by delta and the pivot moves by its share, which leaves
    // offsetMin unchanged.
    const Vec2 delta = v - offsetMax();
    sizeDelta_ += delta;
    SetAnchoredPosition(anchoredPosition() + delta * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const Transform* self = transform();
    const Chain chain = ChainOf(self);
    if (chain.root == self) {
        return;  // the canvas decides its own size
    }
    const RectLayout parent = LayoutOf(self->parent(), chain.root, chain.canvas);
    const int i = static_cast<int>(axis);
    // Solves the size formula in Child for sizeDelta: 150 units in a parent 200 wide with anchors
    // 0 and 1 needs -50. The position is untouched, so the rect grows or shrinks around its pivot.
    sizeDelta_[i] = size - parent.size[i] * (anchorMax_[i] - anchorMin_[i]);
}

RectLayout RectTransform::ComputeLayout() const {
    const Chain chain = ChainOf(transform());
    return LayoutOf(transform(), chain.root, chain.canvas);
}

Rect RectTransform::GetScreenRect() const {
    const Chain chain = ChainOf(transform());
    const Rect r = LayoutOf(transform(), chain.root, chain.canvas).CanvasRect();
    const float s = chain.canvas != nullptr ? chain.canvas->scaleFactor() : 1.0f;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    return GetScreenRect().Contains(screenPoint);
}

bool RectTransform::ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const {
    const Chain chain = ChainOf(transform());
    const RectLayout l = LayoutOf(transform(), chain.root, chain.canvas);
    const float s = chain.canvas != nullptr ? chain.canvas->scaleFactor() : 1.0f;
    if (l.scale.x == 0.0f || l.scale.y == 0.0f || s == 0.0f) {
        return false;
    }
    // Undoes the layout from the outside in. Pixel 300 at scale factor 2 is canvas unit 150; with
    // origin 100 and scale 0.5 that is 100 in the rect's own units.
    local = (screenPoint / s - l.origin) / l.scale;
    return true;
}

Canvas* RectTransform::canvas() const {
    return ui_detail::RootCanvasOf(transform());
}

}  // namespace engine
