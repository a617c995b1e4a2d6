#pragma once
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {
class Canvas;
class RectTransform;
class World;
}  // namespace engine

// Where a small readout may sit without hiding what the screens show.

// The lowest spot on the left edge of a `screen` (pixels, origin bottom-left) where a `box`
// covers none of `obstacles`, kept `margin` from the edges and from what it rises above;
// the bottom-left corner when no height is clear. Returns the box's bottom-left corner.
engine::Vec2 ClearSpotOnLeftEdge(engine::Vec2 screen, engine::Vec2 box, float margin,
                                 std::span<const engine::UiRect> obstacles);

// What a readout must not hide (screen pixels): labels and controls of the canvases other
// than `own`. Faint decorations, backdrops and full-screen touch areas are drawn over.
std::vector<engine::UiRect> ScreenObstacles(engine::World& world, const engine::Canvas* own);

// Moves `box` (on `canvas`, anchored bottom-left) to the clear spot on the left edge of the
// screen, clear of the other canvases' labels and controls.
void PlaceOnClearLeftEdge(engine::World& world, const engine::Canvas& canvas,
                          engine::RectTransform& box);
