/*
 * Fixes the table of scene names and builder functions and finds a scene in it by name; the
 * position in the table is the build index, so reordering entries renumbers the scenes.
 */
#include "game/scenes/BuildList.h"

#include "game/scenes/boot/BootScene.h"
#include "game/scenes/bricks/BricksScene.h"
#include "game/scenes/merge/MergeScene.h"
#include "game/scenes/tools/DemoScene.h"
#include "game/scenes/tools/WidgetTimerExampleScene.h"

namespace scenes {

std::vector<engine::SceneDefinition> MakeBuildList() {
    return {
        {"Boot", BuildBootScene},
        {"Zentak", BuildMergeScene},
        {"BricksBreaker", BuildBricksScene},
        // Tool scenes, opened by name from the command line.
        {"demo", BuildDemoScene},
        WidgetTimerExampleScene(),
    };
}

int FindScene(const std::vector<engine::SceneDefinition>& list, std::string_view name) {
    // Exact, case-sensitive match; with a duplicate name the lowest index wins.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace scenes
