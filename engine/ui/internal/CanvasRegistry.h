#pragma once
#include <vector>

namespace engine {
class Canvas;
class World;
}  // namespace engine

namespace engine::detail {

// Every live canvas, whatever its world; canvases add and remove themselves.
void RegisterCanvas(Canvas& canvas);
void UnregisterCanvas(Canvas& canvas);
// Active, enabled root canvases of `world` in drawing order.
std::vector<Canvas*> RootCanvasesInDrawOrder(const World& world);

}  // namespace engine::detail
