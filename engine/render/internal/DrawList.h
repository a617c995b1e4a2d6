#pragma once
#include <vector>

#include "engine/render/SceneDraw.h"

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace engine::internal {

// Gathers the active renderers, texts, particles and lines of `world` for `camera`.
void CollectScene(World& world, const Camera& camera, const TexturePtr& particleTexture,
                  SceneDraw& out);

}  // namespace engine::internal
