#pragma once
#include <vector>

#include "engine/render/internal/DrawList.h"

namespace engine {
class World;
}

namespace engine::internal {

// The interface canvases of `world` as triangles in window pixels (origin bottom-left),
// in drawing order; `quads` counts what was produced.
void CollectOverlay(World& world, std::vector<Batch>& runs, int& quads);

}  // namespace engine::internal
