#pragma once
#include "engine/core/Math.h"
#include "game/shell/HudLayout.h"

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

// The camera looks down the board from behind the launch line along this line; how far
// back it stands follows the window's shape (BoardFraming).
inline constexpr engine::Vec3 kCameraPosition{3.5f, 15.5f, -1.0f};
inline constexpr engine::Vec3 kCameraTarget{3.5f, 0, 5.5f};
inline constexpr float kCameraFieldOfView = 60;  // degrees, vertical

// The whole field as the camera must show it: walls included (world units).
inline constexpr engine::Vec3 kFieldMin{kLeftX - kWallThickness, -0.5f, kBottomZ - kWallThickness};
inline constexpr engine::Vec3 kFieldMax{kRightX + kWallThickness, 0.5f, kTopZ + kWallThickness};

// The HUD in canvas units (720 on the window's short side). It holds the four corners:
// round and best round at the top left, below the shell's settings button; score and best
// score at the top right, below the pause button; the balls at the bottom left; the recall
// button at the bottom right. The field is framed either between a top and a bottom band
// or between two side columns, whichever shows it larger.
namespace hud {
inline constexpr float kColumnWidth = 220;
inline constexpr float kCaptionHeight = 32;
inline constexpr float kValueHeight = 58;
inline constexpr float kStatGap = 8;
inline constexpr float kStatHeight = kCaptionHeight + kValueHeight;
inline constexpr float kBarHeight = 14;
inline constexpr float kRecallHeight = 84;
// Top band: the shell's strip, then two stats.
inline constexpr float kTopBand =
    HudLayout::kTopStrip + 2 * kStatHeight + kStatGap + HudLayout::kSafeMargin;
// Bottom band: the ad banner's strip, then the balls' stat over its bar, or the recall
// button.
inline constexpr float kBarGap = 4;
inline constexpr float kBottomBand =
    HudLayout::kBottomEdge + kBarHeight + kBarGap + kStatHeight + HudLayout::kSafeMargin;
inline constexpr float kSideColumn = 2 * HudLayout::kSafeMargin + kColumnWidth;
}  // namespace hud

}  // namespace scenes::bricks
