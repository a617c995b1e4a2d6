#pragma once
#include "engine/core/Component.h"

namespace engine {
class Canvas;
class World;
struct CanvasDef;
}  // namespace engine

// Keeps the whole 1280 x 720 layout of a shell canvas on screen whatever the window's
// shape: the canvas follows the screen's height on wide windows and its width on narrow
// ones, so the extra room goes to the sides or to the top and bottom.
class CanvasFit : public engine::Component {
public:
    void Apply();

protected:
    void OnBecameActive() override { Apply(); }
    void OnAfterFrame() override { Apply(); }
};

// A root canvas of the shell, scaled by CanvasFit.
engine::Canvas& CreateShellCanvas(engine::World& world, const char* name, int sortOrder);
