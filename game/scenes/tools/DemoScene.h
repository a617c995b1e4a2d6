#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// A small scene that exercises the engine (physics, tweens) so a bare run shows real work.
void BuildDemoScene(engine::Scene& scene);

}  // namespace scenes
