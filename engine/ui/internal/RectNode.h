#pragma once
#include <array>

#include "engine/ui/UiRect.h"
#include "engine/ui/internal/Affine2.h"

namespace engine {
class Canvas;
}

namespace engine::detail {

// A laid-out element: its rectangle in its own space and the map to screen pixels.
struct RectNode {
    UiRect local;
    Affine2 toScreen;
};

// The whole screen, one pixel per unit (for elements outside any canvas).
RectNode ScreenNode();
// A root canvas: covers the screen, pivot at the centre, scaled by its factor.
RectNode CanvasNode(const Canvas& canvas);
// Screen corners in pixels: bottom-left, top-left, top-right, bottom-right.
std::array<Vec2, 4> ScreenCorners(const RectNode& node);
// Axis-aligned bounds of the corners.
UiRect ScreenBounds(const RectNode& node);

}  // namespace engine::detail
