#pragma once
#include <cstdint>

#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between a minimum and a maximum (0 and 1 unless set). A finger that
// presses the slider sets the value from where it lies along the slider's rect and
// keeps setting it while it drags, even beyond the ends (the value clamps).
class Slider : public Selectable {
public:
    // Called with the new value whenever it changes.
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped (and rounded with whole numbers); listeners hear of a real change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // The value is clamped into the new range, and listeners hear if it moved.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection d);
    // Optional visuals the slider keeps in step with its value: the fill rect's
    // anchors span from the start to the value, the handle's anchors sit at it.
    void SetFillRect(RectTransform* fill);
    void SetHandleRect(RectTransform* handle);

    void OnPointerDown(Vec2 screenPoint) override;
    void OnDrag(Vec2 screenPoint) override;

private:
    void Set(float value, bool notify);
    float Clamp(float value) const;
    void UpdateVisuals();
    void SetFromScreen(Vec2 screenPoint);

    float value_ = 0.0f;
    float min_ = 0.0f;
    float max_ = 1.0f;
    bool wholeNumbers_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectTransform> fill_;
    Ref<RectTransform> handle_;
};

}  // namespace engine
