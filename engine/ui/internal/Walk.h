#pragma once
#include <functional>
#include <optional>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/internal/RectNode.h"

namespace engine {
class Canvas;
class SceneObject;
class World;
}  // namespace engine

namespace engine::detail {

// One object below a canvas as it is drawn.
struct WalkNode {
    SceneObject* object = nullptr;
    const Canvas* canvas = nullptr;  // the root canvas
    RectNode node;
    GroupState groups;
    std::optional<UiRect> clip;  // screen pixels
};

// Visits every active object below the active root canvases of `world`, in drawing order:
// canvases by sort order, then depth-first in hierarchy order (parents before children).
void WalkCanvases(const World& world, const std::function<void(const WalkNode&)>& visit);

// Whether the screen point lies in the node's rectangle and inside its clip.
bool NodeContains(const WalkNode& node, Vec2 screenPoint);

}  // namespace engine::detail
