#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace scenes {

// Build index -> scene. Index 0 is the boot scene, loaded first and never unloaded; the
// games follow; tool scenes (opened by name from the command line) come last.
std::vector<engine::SceneDefinition> MakeBuildList();

// Build index of the scene called `name`; -1 when there is none.
int FindScene(const std::vector<engine::SceneDefinition>& list, std::string_view name);

}  // namespace scenes
