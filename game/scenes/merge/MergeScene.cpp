/*
 * Builds the merge board in code: BuildMergeScene picks the game's options and BuildMergeSceneWith
 * creates the objects from a MergeSceneDef. Order matters in the latter. The skins come first
 * because the board's looks, the block pool and the guides draw on them; the spawner and dead zone
 * come before the progress and HUD, which are handed pointers to them; Storage comes last, since
 * it takes the progress and the spawner. BoardStatics computes the collision boxes without
 * touching a world, so they can be had without building the scene.
 */
#include "game/scenes/merge/MergeScene.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/scene/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScenePool.h"
#include "engine/core/World.h"
#include "engine/physics/scene/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/merge/Field.h"
#include "game/merge/MergeLayers.h"
#include "game/merge/Skin.h"
#include "game/merge/SkinManager.h"
#include "game/merge/SkinViewChanger.h"
#include "game/merge/Storage.h"
#include "game/merge/fx/CameraShake.h"
#include "game/merge/progress/GameProgress.h"
#include "game/merge_ui/Tutorial.h"
#include "game/merge_ui/hud/MergeHud.h"
#include "game/merge_ui/hud/PlayGuides.h"
#include "game/scenes/merge/MergeStateDump.h"

namespace scenes {
namespace {

using engine::Vec3;

constexpr float kWallHeight = 8.0f;      // units: tall enough that a jumping block stays in
constexpr float kWallViewHeight = 0.8f;  // units drawn
constexpr float kWallThickness = 0.5f;

// A positive angle tips +Z towards -Y, so an object facing along the board looks down on it: 44
// degrees turns +Z into about (0, -0.69, 0.72).
engine::Quat Pitch(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0));
}

// Adds collision only and draws nothing; what the player sees comes from Slab. The extents are
// half sizes, measured from the centre.
engine::SceneObject& StaticBox(engine::World& world, const char* name, Vec3 center,
                               Vec3 halfExtents, engine::Transform* parent, int layer = 0) {
    engine::SceneObject& o = world.CreateObject(name, parent);
    o.GetTransform().SetPosition(center);
    o.SetLayer(layer);
    o.AddComponent<engine::Collider>(
        engine::Collider::Settings{.shape = engine::BoxShape{.halfExtents = halfExtents}});
    return o;
}

// Takes the full size, not half extents as StaticBox does, because it becomes the scale of the
// cube primitive. It is a local scale, so the parents have to stay unscaled for the size to be in
// units. The renderer is returned for callers that switch or tint it later.
engine::MeshRenderer* Slab(engine::World& world, const std::string& name, engine::Transform& parent,
                           Vec3 center, Vec3 size, engine::Color color, bool lit = true) {
    engine::SceneObject& o = world.CreateObject(name, &parent);
    o.GetTransform().SetPosition(center);
    o.GetTransform().SetLocalScale(size);
    return o.AddComponent<engine::MeshRenderer>(engine::PrimitiveShape::Cube,
                                                engine::Material{.color = color, .lit = lit});
}

void Line(engine::World& world, const char* name, float z, float halfWidth, engine::Color color,
          float width) {
    engine::SceneObject& o = world.CreateObject(name);
    auto* line = o.AddComponent<engine::LineRenderer>(
        engine::LineRenderer::Settings{.width = width, .color = color});
    line->SetPositions({Vec3(-halfWidth, 0.02f, z), Vec3(halfWidth, 0.02f, z)});
}

}  // namespace

// The walls stand outside the play area with their inner faces on its edge. With the defaults
// nearZ = -1, farZ = 13, midZ = 6 and halfLength = 7; the side walls are centred at x = -2.75 and
// 2.75 with a half thickness of 0.25, which puts their inner faces at -2.5 and 2.5.
std::vector<BoardBox> BoardStatics(const MergeSceneDef& def) {
    const float halfWidth = def.boardHalfWidth;
    const float nearZ = def.launchPosition.z - def.backGap;
    const float farZ = def.launchPosition.z + def.boardLength;
    const float midZ = (nearZ + farZ) * 0.5f;
    const float halfLength = (farZ - nearZ) * 0.5f;
    const float wallY = kWallHeight * 0.5f, half = kWallThickness * 0.5f;
    const float sideX = halfWidth + half;
    // The floor's top is at y = 0, where the walls begin. Floor and end walls reach one wall
    // thickness past the play area on both sides, up to the outer faces of the side walls, so the
    // corners have no gap.
    return {
        {"Floor", Vec3(0, -0.5f, midZ),
         Vec3(halfWidth + kWallThickness, 0.5f, halfLength + kWallThickness), false},
        {"WallLeft", Vec3(-sideX, wallY, midZ), Vec3(half, wallY, halfLength), true},
        {"WallRight", Vec3(sideX, wallY, midZ), Vec3(half, wallY, halfLength), true},
        {"WallFar", Vec3(0, wallY, farZ + half), Vec3(halfWidth + kWallThickness, wallY, half),
         true},
        {"WallNear", Vec3(0, wallY, nearZ - half), Vec3(halfWidth + kWallThickness, wallY, half),
         true},
    };
}

MergeSceneDef CrowdedBoardDef() {
    MergeSceneDef def;
    def.boardHalfWidth = 3.0f;
    def.boardLength = 26.0f;
    // Set but empty, which differs from unset: an unset value would load the start layouts from
    // the data file, while this gives the spawner none.
    def.layouts = std::vector<StartBlockPlacementTemplate>{};
    def.prewarmBlocks = 100;
    return def;
}

// Columns run from x = -2.4 to 2.4 and rows from z = 5.5 to 24.25, inside the half width of 3 and
// length of 26 above. The index grows by 1 per column and 2 per row, modulo 7: row 0 is 0 1 2 3 4
// and row 1 is 2 3 4 5 6. Side, front and diagonal neighbours thus differ by 1, 2 or 3 and never
// match.
std::vector<BlockPositionIndex> CrowdedBoardBlocks() {
    std::vector<BlockPositionIndex> blocks;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 5; ++column)
            blocks.push_back({Vec3(-2.4f + 1.2f * float(column), 0.5f, 5.5f + 1.25f * float(row)),
                              (2 * row + column) % 7});
    return blocks;
}

void BuildMergeScene(engine::Scene&) {
    MergeSceneDef def;
    def.playGuides = true;
    // A run without a picture (scripts, bots) has nobody to read the steps.
    const engine::World* world = engine::World::Current();
    const engine::Renderer* renderer = world ? world->GetSystem<engine::Renderer>() : nullptr;
    // The guides are built in either case; this decides only whether the steps may start by
    // themselves. A world without a renderer system counts as having no picture.
    def.offerTutorial = !engine::Application::IsHeadless() && renderer && renderer->HasGpu();
    BuildMergeSceneWith(def);
}

// A current world must exist when this is called, and MakeSkins has to yield at least one skin,
// because the first one is handed to Storage at the end.
void BuildMergeSceneWith(const MergeSceneDef& def) {
    engine::World& world = *engine::World::Current();
    const std::filesystem::path folder =
        def.assetFolder.empty() ? engine::AssetFolder() / "merge" : def.assetFolder;
    // A set option wins even when its list is empty; the file is read only when the option is
    // unset.
    const std::vector<SkinAsset> skinAssets =
        def.skins ? *def.skins : LoadSkinAssets(folder / "skins.json");
    std::vector<StartBlockPlacementTemplate> layouts =
        def.layouts ? *def.layouts : LoadStartLayouts(folder / "start_layouts.json");

    const Vec3 launch = def.launchPosition;
    const float halfWidth = def.boardHalfWidth;
    // The same sums as in BoardStatics, here for the drawn board. Change both together, or the
    // visible surface and walls drift away from the colliders.
    const float nearZ = launch.z - def.backGap;
    const float farZ = launch.z + def.boardLength;
    const float midZ = (nearZ + farZ) * 0.5f;
    const float halfLength = (farZ - nearZ) * 0.5f;

    // Camera behind the launch line, looking down the board.
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    // Placed relative to the launch line only, so a longer board does not move it. With launch.z =
    // 0 the middle of the view meets the floor at z = -6 + 11.5 / tan(44 degrees), about 5.9,
    // close to the default board's middle at z = 6.
    cameraObject.GetTransform().SetPositionAndRotation(Vec3(0, 11.5f, launch.z - 6.0f), Pitch(44));
    cameraObject.AddComponent<engine::Camera>(
        engine::Camera::Settings{.fieldOfView = 52, .clearColor = {0.93f, 0.91f, 0.87f, 1}});
    cameraObject.AddComponent<CameraShake>();
    engine::SceneObject& light = world.CreateObject("Light");
    // The right-hand factor acts first: the light is pitched down by 55 degrees, then turned by 25
    // about the vertical.
    light.GetTransform().SetRotation(glm::angleAxis(glm::radians(-25.0f), Vec3(0, 1, 0)) *
                                     Pitch(55));
    light.AddComponent<engine::DirectionalLight>();

    const ItemTemplateSettings& items = def.items;
    std::vector<std::shared_ptr<const Skin>> skins = MakeSkins(skinAssets, items);
    // Needed early, as the prewarming and the play guides below ask it for the current skin. The
    // list is not moved in because its first entry is used again for Storage.
    auto* skinManager = world.CreateObject("SkinManager").AddComponent<SkinManager>(skins);

    // The board: floor and walls are physics; their looks follow the skin. The walls are
    // tall so a jumping block stays in, and the launcher's screen rays pass through them.
    engine::SceneObject& board = world.CreateObject("Board");
    for (const BoardBox& box : BoardStatics(def))
        StaticBox(world, box.name, box.center, box.halfExtents, &board.GetTransform(),
                  box.passesScreenRays ? kIgnoreRaycastLayer : 0);
    const float sideX = halfWidth + kWallThickness * 0.5f;

    // Per skin: the surface and side walls as one look the field switches, and the far
    // wall as a renderer the view changer switches.
    std::vector<engine::SceneObject*> boardLooks;
    std::vector<engine::MeshRenderer*> farWalls;
    const float h = kWallViewHeight * 0.5f;
    // Both lists get one entry per skin in the order of skinAssets, so an index means the same
    // skin in each.
    for (const SkinAsset& look : skinAssets) {
        engine::SceneObject& boardLook =
            world.CreateObject("Board " + look.label, &board.GetTransform());
        Slab(world, "Surface", boardLook.GetTransform(), Vec3(0, -0.05f, midZ),
             Vec3(2 * halfWidth, 0.1f, 2 * halfLength), look.boardColor);
        for (const float side : {-sideX, sideX})
            Slab(world, "Side", boardLook.GetTransform(), Vec3(side, h, midZ),
                 Vec3(kWallThickness, kWallViewHeight, 2 * halfLength), look.wallColor);
        boardLooks.push_back(&boardLook);
        // Parented to the board and not to boardLook, so that switching a look's object does not
        // take the far wall with it.
        farWalls.push_back(
            Slab(world, "Far " + look.label, board.GetTransform(),
                 Vec3(0, h, farZ + kWallThickness * 0.5f),
                 Vec3(2 * halfWidth + 2 * kWallThickness, kWallViewHeight, kWallThickness),
                 look.wallColor));
    }
    board.AddComponent<Field>(Field::Settings{}, boardLooks);
    board.AddComponent<SkinViewChanger>(farWalls);

    // Launch line, dead-zone line and clear-zone line.
    Line(world, "LaunchLine", launch.z - 0.55f, def.spawner.offsetEdge + 0.5f,
         {0.35f, 0.37f, 0.45f, 1}, 0.05f);
    Line(world, "DeadZoneLine", items.zones.deadZoneLinePositionZ, halfWidth, {0.9f, 0.2f, 0.2f, 1},
         0.08f);
    Line(world, "ClearZoneLine", items.zones.clearZoneLinePositionZ, halfWidth,
         {0.95f, 0.75f, 0.2f, 1}, 0.05f);

    // The alarm overlay over the dead zone, invisible until the zone fills.
    engine::SceneObject& zoneObject = world.CreateObject("DeadZone");
    const float deadZ = items.zones.deadZoneLinePositionZ;
    // Stretches from the near wall to the dead-zone line, so that line has to lie beyond nearZ for
    // the length to be positive. Its underside is at y = 0.025, just above the lines drawn at
    // 0.02.
    engine::MeshRenderer* overlay =
        Slab(world, "AlarmZone", zoneObject.GetTransform(), Vec3(0, 0.03f, (nearZ + deadZ) * 0.5f),
             Vec3(2 * halfWidth, 0.01f, deadZ - nearZ), {0.95f, 0.15f, 0.1f, 0}, false);
    overlay->Owner().SetLayer(kIgnoreRaycastLayer);
    auto* deadZone = zoneObject.AddComponent<DeadZone>(def.deadZone);
    deadZone->SetAlarmZone(overlay);

    // The launcher and its pool.
    engine::SceneObject& launcher = world.CreateObject("Spawner");
    launcher.GetTransform().SetPosition(launch);
    launcher.AddComponent<engine::AudioSource>();
    auto* spawner = launcher.AddComponent<Spawner>(def.spawner);
    spawner->SetStartBlockPlacementTemplates(std::move(layouts));
    // Clones blocks of the current skin under the launcher ahead of play; a count of zero skips
    // this.
    if (def.prewarmBlocks > 0)
        spawner->Pool().Prewarm(skinManager->Skin().BlockTemplate(), def.prewarmBlocks,
                                &launcher.GetTransform());

    // Runs with or without a HUD, because Storage needs the progress either way. The countdown
    // time comes from the settings the dead zone was built with, so the two agree.
    const MergeProgressParts parts =
        AddMergeProgressAndHud(world, {.spawner = spawner,
                                       .deadZone = deadZone,
                                       .countdownTime = def.deadZone.countdownTime,
                                       .withHud = def.withHud});
    // The guides refer to the HUD's dynamite button, so playGuides has no effect without the HUD.
    if (def.withHud && def.playGuides) {
        const PlayGuides guides = AddPlayGuides(world, {.progress = parts.progress,
                                                        .dynamiteButton = parts.hud.dynamite,
                                                        .skin = &skinManager->Skin()});
        // Somebody with a progress record has played before.
        if (def.offerTutorial && guides.tutorial)
            guides.tutorial->OfferOnce(!SaveStorage::Exists(SaveIds::GameDataZentak));
    }
    // MergeStateDump gets at the progress through Storage::Link(), so the dump has a record to
    // report only once Storage is in place.
    engine::SceneObject& storage = world.CreateObject("Storage");
    storage.AddComponent<Storage>(parts.progress, spawner, skins.front());
    storage.AddComponent<MergeStateDump>();
}

}  // namespace scenes
