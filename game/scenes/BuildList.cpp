#include "game/scenes/BuildList.h"

#include "game/scenes/DemoScene.h"

namespace scenes {

std::vector<engine::SceneDefinition> MakeBuildList() {
    return {
        {"Demo", BuildDemoScene},
    };
}

}  // namespace scenes
