#pragma once
#include <vector>

#include "engine/core/Scene.h"

namespace scenes {

// Build index -> scene. Index 0 is the boot scene, loaded first and never unloaded.
std::vector<engine::SceneDefinition> MakeBuildList();

}  // namespace scenes
