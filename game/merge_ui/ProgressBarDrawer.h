#pragma once
#include "engine/core/Component.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// A progress bar whose filled part is a clipping mask over a scrolling texture.
class ProgressBarDrawer : public engine::Component {
public:
    // `barMask` clips the filled part (its width is the bar's full width when created);
    // `barImage` is the textured image below it; `speed` in texture widths per second. The
    // offset starts over every `repeatWidth` texture widths: one width for a texture that
    // repeats, the pattern's period for one drawn clamped at its edges.
    ProgressBarDrawer(engine::RectTransform* barMask, engine::Image* barImage, float speed,
                      float repeatWidth = 1);

    // 0..1 of the full width; values outside are clamped, a non-number reads as 0.
    void SetNormalizedValue(float normalizedValue);
    // newValue / maxValue; a maximum of 0 or less shows an empty bar.
    void SetValue(float newValue, float maxValue);
    void SetValue(int newValue, int maxValue);

    float BarMaskWidth() const { return _barMaskWidth; }

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    engine::RectTransform* _barMaskRectTransform;
    engine::Image* _barRawImage;
    float _speed;
    float _repeatWidth;       // texture widths
    float _barMaskWidth = 0;  // canvas units
};
