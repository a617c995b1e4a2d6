#pragma once
#include "engine/core/Math.h"

// How well a number stands out from the face it is printed on, measured the way large text
// is judged: the ratio of the two colours' relative luminances (1 for equal colours, 21 for
// black on white). Colours are sRGB values 0..1; alpha is ignored.
namespace contrast {

// A number on a block is large text: it needs at least this ratio to read at a glance.
inline constexpr float kMinNumberContrast = 3.0f;

// 0 for black, 1 for white.
float RelativeLuminance(engine::Color color);
// 1 .. 21, the same either way round.
float Ratio(engine::Color a, engine::Color b);
// `preferred` when it stands out enough from `face`, else whichever of the two stands out
// more.
engine::Color ReadableOn(engine::Color face, engine::Color preferred, engine::Color alternative);

}  // namespace contrast
