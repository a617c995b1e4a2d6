#pragma once
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "game/merge/DeadZone.h"
#include "game/merge/ItemTemplates.h"
#include "game/merge/SkinAsset.h"
#include "game/merge/Spawner.h"
#include "game/merge/StartBlockPlacementTemplate.h"

namespace engine {
class Scene;
}

namespace scenes {

// The merge scene's layout and data. The defaults are the game's board.
struct MergeSceneDef {
    std::filesystem::path assetFolder;  // empty: the "merge" folder of the assets
    // Used instead of the data files when set (tests, benchmarks).
    std::optional<std::vector<SkinAsset>> skins;
    std::optional<std::vector<StartBlockPlacementTemplate>> layouts;

    engine::Vec3 launchPosition{0, 0.5f, 0};  // units, where the waiting item stands
    float boardHalfWidth = 2.5f;              // units, centre to a side wall's face
    float boardLength = 13.0f;                // units, launch position to the far wall's face
    float backGap = 1.0f;                     // units, launch position to the near wall's face
    int prewarmBlocks = 24;                   // block clones made with the scene
    bool withHud = true;
    // With the HUD: the new-value panel, the empty-block hint and the how-to-play steps.
    bool playGuides = false;
    // Start the how-to-play steps on a new player's first visit.
    bool offerTutorial = false;

    Spawner::Settings spawner;
    ItemTemplateSettings items;
    DeadZone::Settings deadZone;
};

// One static box of the board (floor or wall), as the physics sees it.
struct BoardBox {
    const char* name;
    engine::Vec3 center;       // units, world
    engine::Vec3 halfExtents;  // units
    bool passesScreenRays;     // on the layer the launcher's screen rays ignore
};
// The floor and the four walls of the board `def` describes.
std::vector<BoardBox> BoardStatics(const MergeSceneDef& def);

// A board crowded with 80 blocks (16 rows of 5, no two touching neighbours of one value)
// and room for them: the canonical busy board of the benchmarks.
MergeSceneDef CrowdedBoardDef();
std::vector<BlockPositionIndex> CrowdedBoardBlocks();

// Build index entry of the merge game: the board with its guides; the steps are offered
// only where somebody sees the screen.
void BuildMergeScene(engine::Scene& scene);
// Builds the merge scene into the scene being built (or the active one).
void BuildMergeSceneWith(const MergeSceneDef& def);

}  // namespace scenes
