#pragma once
#include "engine/core/Component.h"

namespace engine {
class Canvas;
class World;
struct CanvasDef;
}  // namespace engine

// Scales a canvas so the window's short side is HudLayout::kShortSide units: text keeps a
// readable size at every shape, and the extra room of a long side goes to the layout,
// which anchors to edges and corners (see HudLayout.h).
class CanvasFit : public engine::Component {
public:
    void Apply();

protected:
    void OnBecameActive() override { Apply(); }
    void OnAfterFrame() override { Apply(); }
};

// A root canvas of the shell, scaled by CanvasFit.
engine::Canvas& CreateShellCanvas(engine::World& world, const char* name, int sortOrder);
