/*
 * Keeps a value inside its range and places the fill and handle to match. Pointer presses and
 * drags become a 0..1 fraction and direction keys become a step; both end in Set, which clamps,
 * stores, updates the visuals and then notifies. Changes of bounds, direction or parts call
 * UpdateVisuals themselves, as they alter the picture even when the value stays put.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Clamp(float value) const {
    // std::clamp needs its low bound first, so the bounds are sorted; a minimum of 10 with a
    // maximum of 0 is a usable range.
    float v = std::clamp(value, std::min(_min, _max), std::max(_min, _max));
    if (_wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float value, bool notify) {
    if (std::isnan(value)) {
        Log::Warning("slider " + Owner().Name() + ": ignored a value that is not a number");
        return;
    }
    const float v = Clamp(value);
    if (v == _value) return;
    _value = v;
    UpdateVisuals();
    // Raised last, so listeners find the new value stored and the visuals already updated.
    if (notify) onValueChanged.Raise(v);
}

void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::NormalizedValue() const {
    // Avoids dividing 0 by 0. A range that runs downwards still works: 4 between 10 and 0 gives -6
    // / -10 = 0.6.
    if (_max == _min) return 0;
    return std::clamp((_value - _min) / (_max - _min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) {
        Log::Warning("slider " + Owner().Name() + ": ignored a value that is not a number");
        return;
    }
    SetValue(_min + (_max - _min) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetBound(float& bound, float value, const char* what) {
    if (!std::isfinite(value)) {
        Log::Warning("slider " + Owner().Name() + ": ignored a non-finite " + what);
        return;
    }
    bound = value;
    Set(_value, true);
    // Set returns early when the value survives the new bound, yet its fraction moves: 5 in 0..10
    // sits at 0.5, and at 0.25 once the maximum is 20.
    UpdateVisuals();
}

void Slider::SetMinValue(float min) {
    SetBound(_min, min, "minimum");
}
void Slider::SetMaxValue(float max) {
    SetBound(_max, max, "maximum");
}

void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    Set(_value, true);
}

void Slider::SetDirection(SliderDirection direction) {
    _direction = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* fill) {
    _fill = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    _handle = handle;
    UpdateVisuals();
}

float Slider::StepSize() const {
    return _wholeNumbers ? 1.0f : (_max - _min) * 0.1f;
}

bool Slider::Horizontal() const {
    return _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft;
}

bool Slider::Reversed() const {
    return _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
}

void Slider::UpdateVisuals() {
    const int axis = Horizontal() ? 0 : 1;
    const float t = NormalizedValue();
    // Measured from the left or bottom, as anchors are. At t = 0.25 a reversed slider has its edge
    // at 0.75 and its fill spans 0.75 to 1.
    const float edge = Reversed() ? 1 - t : t;
    if (RectTransform* fill = _fill.Get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        auto* image = fill->Owner().GetComponent<Image>();
        // A filled image keeps the whole area and shows the value through its fill amount, which
        // takes t unreversed.
        if (image && image->GetFillMethod() != FillMethod::None) {
            image->SetFillAmount(t);
        } else if (Reversed()) {
            lo[axis] = edge;
        } else {
            hi[axis] = edge;
        }
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = _handle.Get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        // Equal anchors along the axis make the handle a fixed length there, set by its sizeDelta;
        // across the axis it stretches with its parent.
        lo[axis] = hi[axis] = edge;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::ValueFromPointer(Vec2 screenPoint) {
    const RectTransform* area = nullptr;
    for (const RectTransform* part : {_handle.Get(), _fill.Get()}) {
        // The first part whose parent has a RectTransform wins; a handle without one leaves the
        // choice to the fill.
        if (part && !area)
            if (const Transform* parent = part->GetTransform().Parent())
                area = parent->Owner().GetComponent<RectTransform>();
    }
    if (!area) area = Owner().GetComponent<RectTransform>();
    if (!area) return;
    const auto local = area->ScreenPointToLocalPoint(screenPoint);
    const UiRect rect = area->LocalRect();
    const int axis = Horizontal() ? 0 : 1;
    const float length = rect.Size()[axis];
    if (!local || !(std::fabs(length) > 0)) return;
    // The local point is relative to the pivot, so the rectangle's minimum is taken off first:
    // with a length of 200 and a centred pivot, 50 gives (50 + 100) / 200 = 0.75. Points past the
    // ends are clamped by SetNormalizedValue.
    float t = ((*local)[axis] - rect.Min()[axis]) / length;
    if (Reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    if (e.button == PointerButton::Left && IsInteractable()) ValueFromPointer(e.position);
}

void Slider::OnPointerDrag(const PointerEvent& e) {
    if (e.button == PointerButton::Left && IsInteractable()) ValueFromPointer(e.position);
}

bool Slider::OnMove(MoveDirection direction) {
    if (!IsInteractable()) return false;
    const bool alongAxis =
        Horizontal() ? direction == MoveDirection::Left || direction == MoveDirection::Right
                     : direction == MoveDirection::Up || direction == MoveDirection::Down;
    if (!alongAxis) return false;
    const bool towardsEnd = direction == MoveDirection::Right || direction == MoveDirection::Up;
    // Right and Up add a step unless the direction is reversed, so the handle follows the key. The
    // move counts as used even at the end of the range, which keeps the selection here.
    SetValue(_value + (towardsEnd != Reversed() ? StepSize() : -StepSize()));
    return true;
}

}  // namespace engine
