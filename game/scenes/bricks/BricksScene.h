#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// The bricks-breaker game scene: board, walls, launch point, finish zone, pooled items and
// balls, effects, HUD and the round loop. Needs physics installed; tweens and audio when
// present.
void BuildBricksScene(engine::Scene& scene);

}  // namespace scenes
