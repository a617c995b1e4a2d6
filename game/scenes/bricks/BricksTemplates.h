#pragma once
#include "engine/core/Math.h"
#include "engine/core/World.h"

// Templates of the bricks-breaker scene's pooled objects: ball, the five items and the
// particle bursts. Each root carries the game component the pool hands out.
namespace scenes::bricks {

engine::Template BallTemplate();
engine::Template CubeTemplate();
engine::Template TriangleTemplate();
engine::Template CylinderTemplate();
engine::Template PickupableBallTemplate();
engine::Template BombTemplate();

struct BurstLook {
    engine::Color color{1, 1, 1, 1};
    int count = 24;
    float speed = 4;        // units/s
    float lifetime = 0.6f;  // s
    float size = 0.16f;     // units
};
engine::Template BurstTemplate(const char* name, const BurstLook& look);

// Colours of the board.
inline constexpr engine::Color kCubeColor{1.0f, 0.55f, 0.22f, 1};
inline constexpr engine::Color kTriangleColor{0.62f, 0.42f, 1.0f, 1};
inline constexpr engine::Color kCylinderColor{0.22f, 0.80f, 0.74f, 1};
inline constexpr engine::Color kBombColor{0.16f, 0.16f, 0.18f, 1};
inline constexpr engine::Color kPickupColor{0.35f, 1.0f, 0.45f, 1};
inline constexpr engine::Color kBallColor{0.96f, 0.97f, 1.0f, 1};

}  // namespace scenes::bricks
