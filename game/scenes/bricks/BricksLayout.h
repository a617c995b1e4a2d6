#pragma once
#include "engine/core/Math.h"

// The bricks-breaker board in world units: the numbers the scene is built from, shared by
// the scene, its tests, the autoplay bot and the benchmark. Columns are x = 0 .. 7, new
// lines come in at z = 16, balls leave from the launch line z = 0 towards +z.
namespace scenes::bricks {

inline constexpr int kColumns = 8;
inline constexpr float kLineDepth = 16.0f;     // z of new lines
inline constexpr float kItemHalfSize = 0.45f;  // units: cells are 1 apart, items leave 0.1 gaps
inline constexpr float kWallThickness = 1.0f;

// Inner faces of the walls.
inline constexpr float kLeftX = -0.5f;
inline constexpr float kRightX = kColumns - 0.5f;
inline constexpr float kTopZ = kLineDepth + 0.5f;
inline constexpr float kBottomZ =
    -2.0f;  // behind the finish zone, so a ball heading home always meets a surface

// The finish zone spans from the bottom wall to just short of a waiting ball (radius 0.3).
inline constexpr float kFinishNearZ = -0.4f;

inline constexpr engine::Vec3 kLaunchPoint{3.5f, 0, 0};

inline constexpr engine::Vec3 kCameraPosition{3.5f, 15.5f, -1.0f};
inline constexpr engine::Vec3 kCameraTarget{3.5f, 0, 5.5f};
inline constexpr float kCameraFieldOfView = 60;  // degrees, vertical

}  // namespace scenes::bricks
