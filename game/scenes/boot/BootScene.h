#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// Build index 0, loaded first and never unloaded: the shell (scene loader, game logic,
// settings, main menu, loading screen) and the analytics manager, which live for the
// whole run.
void BuildBootScene(engine::Scene& scene);

}  // namespace scenes
