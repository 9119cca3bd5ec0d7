/*
 * Tracks presses on controls, passes button clicks to listeners and runs the slider. Changes to a
 * slider's value, range or rounding go through Set, which clamps, moves the visuals and then
 * notifies if asked. A press or drag takes the same path: SetFromScreen turns the point into a
 * fraction of the rect's length and SetNormalizedValue turns that into a value.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTree.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) {
        return false;
    }
    const Transform* root = ui_detail::RootCanvasTransform(transform());
    // Starts at the control's own object and includes the root canvas's object, so a group on
    // either can forbid interaction. Without a canvas the walk goes on to the topmost parent.
    for (const Transform* t = transform(); t != nullptr; t = t->parent()) {
        const auto* group = ui_detail::Find<CanvasGroup>(t->gameObject(), UiKind::CanvasGroup);
        if (group != nullptr && group->enabled() && !group->interactable()) {
            return false;
        }
        if (t == root) {
            break;
        }
    }
    return true;
}

SelectionState Selectable::state() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    return isPressed() ? SelectionState::Pressed : SelectionState::Normal;
}

void Selectable::OnPointerDown(Vec2 /*screenPoint*/) {
    // A count rather than a flag: with two fingers down, lifting one leaves the control pressed.
    ++pressCount_;
}

void Selectable::OnPointerUp(Vec2 /*screenPoint*/) {
    // A release without a matching press must not push the count below 0, or the next press would
    // go unnoticed.
    pressCount_ = std::max(0, pressCount_ - 1);
}

void Button::OnPointerClick() {
    onClick.Invoke();
}

// ---- slider ------------------------------------------------------------------

namespace {
bool Horizontal(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
}  // namespace

float Slider::Clamp(float value) const {
    // The bounds are sorted because std::clamp requires low <= high, and the minimum may be above
    // the maximum, if just between two setter calls.
    float v = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    if (wholeNumbers_) {
        v = std::round(v);
    }
    return v;
}

void Slider::Set(float value, bool notify) {
    const float v = Clamp(value);
    // Compared before value_ is overwritten, and against the clamped value, so pushing past an end
    // already reached notifies nobody.
    const bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) {
        // Comes last, so a listener that reads the slider finds the new value and visuals in
        // place.
        onValueChanged.Invoke(v);
    }
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetMinValue(float v) {
    min_ = v;
    // Runs the old value through the new range: 0.2 with a new minimum of 0.5 and maximum of 1
    // becomes 0.5 and is reported.
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (max_ == min_) {
        return 0.0f;
    }
    // Also holds for a range that runs downwards: 7 between 10 and 0 gives -3 / -10 = 0.3.
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    Set(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::SetDirection(SliderDirection d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* fill) {
    fill_.Reset(fill);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    handle_.Reset(handle);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = Horizontal(direction_) ? 0 : 1;
    const bool reversed = Reversed(direction_);
    const float n = normalizedValue();
    if (RectTransform* fill = fill_.Get()) {
        Vec2 lo = fill->anchorMin();
        Vec2 hi = fill->anchorMax();
        // At n = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed. Anchors on the other axis
        // keep their values.
        lo[axis] = reversed ? 1.0f - n : 0.0f;
        hi[axis] = reversed ? 1.0f : n;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handle_.Get()) {
        Vec2 lo = handle->anchorMin();
        Vec2 hi = handle->anchorMax();
        lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromScreen(Vec2 screenPoint) {
    const auto* rt = ui_detail::Find<RectTransform>(gameObject(), UiKind::RectTransform);
    if (rt == nullptr) {
        return;
    }
    const Rect r = rt->GetScreenRect();
    const int axis = Horizontal(direction_) ? 0 : 1;
    const float length = r.size()[axis];
    if (length <= 0.0f) {
        return;
    }
    float t = (screenPoint[axis] - r.min()[axis]) / length;
    if (Reversed(direction_)) {
        // A point 80 pixels along a 200 pixel rect gives 0.4, or 0.6 when reversed.
        t = 1.0f - t;
    }
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(Vec2 screenPoint) {
    // The base class counts the press; without this call isPressed() would stay false.
    Selectable::OnPointerDown(screenPoint);
    SetFromScreen(screenPoint);
}

void Slider::OnDrag(Vec2 screenPoint) {
    SetFromScreen(screenPoint);
}

}  // namespace engine
