#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between a minimum and a maximum, set by pressing or dragging along it (the
// handle's parent rectangle, else the fill's parent, else its own) or by direction keys
// while selected. The fill rectangle's anchors (or its image's fill amount, for a filled
// image) and the handle's anchors follow the value.
class Slider : public Selectable {
public:
    Event<float> onValueChanged;

    float Value() const { return _value; }
    // Clamped to the range and rounded when whole numbers; notifies only when the stored
    // value changes. A non-number is logged and ignored.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 along the range (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    bool WholeNumbers() const { return _wholeNumbers; }
    // Each re-clamps the value, notifying when that changes it. Non-finite bounds are
    // logged and ignored.
    void SetMinValue(float min);
    void SetMaxValue(float max);
    void SetWholeNumbers(bool whole);

    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection direction);
    RectTransform* FillRect() const { return _fill.Get(); }
    void SetFillRect(RectTransform* fill);
    RectTransform* HandleRect() const { return _handle.Get(); }
    void SetHandleRect(RectTransform* handle);
    // Change per direction key: 1 with whole numbers, else a tenth of the range.
    float StepSize() const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    bool OnMove(MoveDirection direction) override;

private:
    void Set(float value, bool notify);
    void SetBound(float& bound, float value, const char* what);
    float Clamp(float value) const;
    bool Horizontal() const;
    bool Reversed() const;
    void ValueFromPointer(Vec2 screenPoint);
    void UpdateVisuals();

    float _min = 0, _max = 1, _value = 0;
    bool _wholeNumbers = false;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Ref<RectTransform> _fill, _handle;
};

}  // namespace engine
