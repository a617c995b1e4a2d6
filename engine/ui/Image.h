#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
// Horizontal fills from Left or Right, Vertical from Bottom or Top; Radial360 starts at the
// given edge's middle and sweeps round the centre.
enum class FillOrigin { Left, Right, Bottom, Top };

// A coloured rectangle, optionally textured, optionally drawn only in part (a fill).
class Image : public Graphic {
public:
    Image() : Graphic(true) {}

    // Texture name for the renderer; empty draws plain colour.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string name) { _sprite = std::move(name); }

    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    FillOrigin GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(FillOrigin origin) { _fillOrigin = origin; }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    // Part drawn, 0..1. Values outside are clamped; a non-number is logged and ignored.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    // Part of the texture shown, in texture units (0..1 is the whole texture once); moving
    // it scrolls the texture. Non-finite values are logged and ignored.
    UiRect UvRect() const { return _uvRect; }
    void SetUvRect(UiRect uv);

private:
    std::string _sprite;
    FillMethod _fillMethod = FillMethod::None;
    FillOrigin _fillOrigin = FillOrigin::Left;
    bool _fillClockwise = true;
    float _fillAmount = 1;
    UiRect _uvRect{0, 0, 1, 1};
};

}  // namespace engine
