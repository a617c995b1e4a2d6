/*
 * Scrolls a bar's texture and shows progress by resizing the mask that clips it. The mask's width
 * at creation counts as the full bar, so a value set before OnCreated() would be multiplied by 0.
 * Both SetValue() overloads end in SetNormalizedValue().
 */
#include "game/merge_ui/ProgressBarDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// Unusable numbers are replaced here, so OnFrame() can divide by the repeat width and add the
// speed without producing a NaN offset.
ProgressBarDrawer::ProgressBarDrawer(engine::RectTransform* barMask, engine::Image* barImage,
                                     float speed, float repeatWidth)
    : _barMaskRectTransform(barMask),
      _barRawImage(barImage),
      _speed(std::isfinite(speed) ? speed : 0.0f),
      _repeatWidth(std::isfinite(repeatWidth) && repeatWidth > 0 ? repeatWidth : 1.0f) {}

void ProgressBarDrawer::OnCreated() {
    if (_barMaskRectTransform) _barMaskWidth = _barMaskRectTransform->Size().x;
}

void ProgressBarDrawer::OnFrame() {
    if (!_barRawImage) return;
    engine::UiRect uv = _barRawImage->UvRect();
    // Kept within one repeat so hours of scrolling lose no precision.
    uv.x = std::fmod(uv.x + _speed * engine::Time::UnscaledDeltaTime(), _repeatWidth);
    // fmod keeps the sign of its first argument, so a negative speed can land below 0: with a
    // repeat of 1, -0.25 becomes 0.75.
    if (uv.x < 0) uv.x += _repeatWidth;
    _barRawImage->SetUvRect(uv);
}

void ProgressBarDrawer::SetNormalizedValue(float normalizedValue) {
    if (!_barMaskRectTransform) return;
    const float v = std::isfinite(normalizedValue) ? std::clamp(normalizedValue, 0.0f, 1.0f) : 0.0f;
    _barMaskRectTransform->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal,
                                                     _barMaskWidth * v);
}

void ProgressBarDrawer::SetValue(float newValue, float maxValue) {
    SetNormalizedValue(maxValue > 0 ? newValue / maxValue : 0.0f);
}

void ProgressBarDrawer::SetValue(int newValue, int maxValue) {
    SetValue(static_cast<float>(newValue), static_cast<float>(maxValue));
}
