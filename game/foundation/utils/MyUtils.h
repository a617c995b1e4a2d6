#pragma once
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

// Small scene helpers: the cached main camera, shared wait objects, the pointer-over-
// interface test and canvas-to-world conversion. Main thread only.
class MyUtils {
public:
    MyUtils() = delete;

    // The current world's main camera; fetched again whenever the cached one is gone.
    // Null when there is none.
    static engine::Camera* Camera();

    // One shared wait per exact duration (s of game time). A duration that is not a number
    // is never cached (it would break the lookup of every other one).
    static const engine::WaitSeconds& GetWait(float time);

    // Whether the mouse pointer is over an interface element that takes presses. False
    // when the world has no event system.
    static bool IsOverUI();

    // Where the main camera's ray through the element's pivot meets the element's plane,
    // as world (x, y). Our canvases are screen overlays, whose plane is the world plane
    // z = 0. (0, 0) when there is no camera or the ray does not meet the plane ahead.
    static engine::Vec2 GetWorldPositionOfCanvasElement(const engine::RectTransform& element);
};
