#pragma once
#include "engine/core/Math.h"

// Colours of the numbered items and of the numbers on them.
namespace scenes::bricks {

// Warm for the weak items and cooler as they get tougher, one step of the ramp per
// doubling of health (yellow, orange, red, magenta, violet, blue); the shape tells the kind.
engine::Color HealthColor(int health);

inline constexpr engine::Color kLightInk{1, 1, 1, 1};
inline constexpr engine::Color kDarkInk{0.07f, 0.07f, 0.11f, 1};
// The ink that reads best on `face`: dark on light faces, white on dark ones.
engine::Color NumberColor(engine::Color face);

}  // namespace scenes::bricks
