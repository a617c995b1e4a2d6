/*
 * Assembles the bricks-breaker world in code, from the camera and board through to the round
 * logic. Box and Strip make the fixed pieces, measured from the layout constants, while items,
 * balls and particle bursts are handed over as templates to the components that use them. The
 * build order follows the pointers: a component is created before the one whose Def takes it, so
 * the trajectory preview precedes the spawner, and progress, generator and spawner precede the
 * game logic.
 */
#include "game/scenes/bricks/BricksScene.h"

#include "engine/audio/scene/AudioSource.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/scene/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "game/bricks/BallsSpawner.h"
#include "game/bricks/FinishZone.h"
#include "game/bricks/GameLogicBricksBreaker.h"
#include "game/bricks/GameProgressBricksBreaker.h"
#include "game/bricks/Layers.h"
#include "game/bricks/RaycastMover.h"
#include "game/bricks/TrajectoryRenderer.h"
#include "game/bricks/fx/FX.h"
#include "game/bricks/fx/SphereCaster.h"
#include "game/bricks/input/MouseFinger.h"
#include "game/bricks/item/AlongZMover.h"
#include "game/bricks/item/ItemsGenerator.h"
#include "game/scenes/bricks/BoardFraming.h"
#include "game/scenes/bricks/BricksHud.h"
#include "game/scenes/bricks/BricksLayout.h"
#include "game/scenes/bricks/BricksStateDump.h"
#include "game/scenes/bricks/BricksTemplates.h"
#include "game/shell/sounds/GameSounds.h"

namespace scenes {
namespace {

using namespace BricksBreaker;
using namespace scenes::bricks;
using engine::SceneObject;
using engine::Vec3;

constexpr engine::Color kWallColor{0.30f, 0.36f, 0.52f, 1};
constexpr engine::Color kFloorColor{0.09f, 0.11f, 0.19f, 1};

// The root carries the layer and the collider and keeps its own scale, so half is in world units;
// the visible cube is a child that is scaled separately. A null color gives a box that collides or
// triggers but isn't drawn. The returned reference lets the caller add the behaviour, such as
// Barrier or FinishZone.
SceneObject& Box(engine::World& world, const char* name, Vec3 center, Vec3 half, int layer,
                 bool trigger, const engine::Color* color) {
    SceneObject& box = world.CreateObject(name);
    box.SetLayer(layer);
    box.GetTransform().SetPosition(center);
    box.AddComponent<engine::Collider>(engine::Collider::Settings{
        .shape = engine::BoxShape{.halfExtents = half}, .isTrigger = trigger});
    if (color) {
        SceneObject& view = world.CreateObject("View", &box.GetTransform());
        // The scale is the full size, twice the half extents: the side walls' {0.5, 0.5, 10.25}
        // become {1, 1, 20.5}.
        view.GetTransform().SetLocalScale(2.0f * half);
        view.AddComponent<engine::MeshRenderer>(engine::PrimitiveShape::Cube,
                                                engine::Material{.color = *color});
    }
    return box;
}

// A flat strip on the floor, for the lines drawn on the board.
void Strip(engine::World& world, const char* name, Vec3 center, Vec3 size, engine::Color color) {
    SceneObject& strip = world.CreateObject(name);
    strip.GetTransform().SetPosition(center);
    // The strip lies in x and z, so callers pass 1 for y. It gets no collider, which keeps the
    // drawn lines out of the physics.
    strip.GetTransform().SetLocalScale(size);
    strip.AddComponent<engine::MeshRenderer>(engine::PrimitiveShape::Plane,
                                             engine::Material{.color = color, .lit = false});
}

void BuildCamera(engine::World& world) {
    SceneObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition(kCameraPosition);
    // The view direction is (0, -15.5, 6.5) before normalizing. It must not become parallel to the
    // up vector, as it would with the target straight below the camera, because the look rotation
    // would then be undefined.
    camera.GetTransform().SetRotation(
        glm::quatLookAtLH(glm::normalize(kCameraTarget - kCameraPosition), Vec3(0, 1, 0)));
    camera.AddComponent<engine::Camera>(engine::Camera::Settings{
        .fieldOfView = kCameraFieldOfView, .clearColor = {0.05f, 0.06f, 0.12f, 1}});
    camera.AddComponent<BoardFraming>();
    SceneObject& sun = world.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({55, 25, 0});
    sun.AddComponent<engine::DirectionalLight>();
}

void BuildBoard(engine::World& world) {
    const float t = kWallThickness / 2;
    const float midZ = (kTopZ + kBottomZ) / 2;
    // The side walls run one thickness past both ends, 9.25 + 1 = 10.25, and so cover z -3 to
    // 17.5. That closes the corners beside the top and bottom walls, which are only as wide as the
    // field.
    const float halfDepth = (kTopZ - kBottomZ) / 2 + kWallThickness;
    const float midX = (kLeftX + kRightX) / 2;
    const float halfWidth = (kRightX - kLeftX) / 2;
    const Vec3 wallHalf{t, 0.5f, halfDepth};
    SceneObject* walls[] = {
        &Box(world, "Left Wall", {kLeftX - t, 0, midZ}, wallHalf, Layers::kBounce, false,
             &kWallColor),
        &Box(world, "Right Wall", {kRightX + t, 0, midZ}, wallHalf, Layers::kBounce, false,
             &kWallColor),
        &Box(world, "Top Wall", {midX, 0, kTopZ + t}, {halfWidth, 0.5f, t}, Layers::kBounce, false,
             &kWallColor),
        &Box(world, "Bottom Wall", {midX, 0, kBottomZ - t}, {halfWidth, 0.5f, t}, Layers::kBounce,
             false, nullptr),
    };
    // The bottom wall isn't drawn, but it is a barrier like the three visible ones.
    for (SceneObject* wall : walls) wall->AddComponent<Barrier>();

    // Half of the 1.6 between z -2 and -0.4, so the zone is centred at z -1.2. A ball waiting at z
    // 0 with radius 0.3 reaches back only to -0.3, which leaves 0.1 before the trigger.
    const float finishHalf = (kFinishNearZ - kBottomZ) / 2;
    Box(world, "Finish Zone", {midX, 0, kBottomZ + finishHalf}, {halfWidth, 0.5f, finishHalf},
        Layers::kFinish, true, nullptr)
        .AddComponent<FinishZone>();

    // The aiming surface reaches far past the board, so a drag off the board still aims.
    Box(world, "Aim Surface", {midX, -0.5f, midZ}, {60, 0.5f, 60}, Layers::kAim, false, nullptr);

    // The floor lies 0.01 below the two lines, at y -0.46 against -0.45, so that they don't
    // flicker through each other.
    Strip(world, "Floor", {midX, -kItemHalfSize - 0.01f, midZ},
          {2 * halfWidth, 1, kTopZ - kBottomZ}, kFloorColor);
    Strip(world, "Finish Line", {midX, -kItemHalfSize, kFinishNearZ}, {2 * halfWidth, 1, 0.06f},
          {0.5f, 0.85f, 1.0f, 1});
    // Items that step onto this line end the game.
    Strip(world, "Danger Line", {midX, -kItemHalfSize, AlongZMover::kGameOverZ + 0.5f},
          {2 * halfWidth, 1, 0.04f}, {1.0f, 0.3f, 0.25f, 1});
}

// Gives null when there is no audio world, so the scene can still be built without sound.
engine::AudioClipPtr Sound(std::string_view name) {
    const engine::AudioWorld* audio = engine::AudioWorld::Current();
    return audio ? audio->Clip(name) : nullptr;
}

}  // namespace

// Builds into the current world and ignores the scene passed in. A world must therefore be current
// at the call, since the pointer is dereferenced at once.
void BuildBricksScene(engine::Scene&) {
    engine::World& world = *engine::World::Current();
    world.CreateObject("Layer Matrix").AddComponent<LayerMatrix>();
    BuildCamera(world);
    BuildBoard(world);

    auto* progress = world.CreateObject("Game Progress").AddComponent<GameProgressBricksBreaker>();
    // Lines are 8 cells wide and offset to z 16, which matches the board's columns and its far
    // end.
    auto* generator = world.CreateObject("Items").AddComponent<ItemsGenerator>(
        ItemsGenerator::Def{.cubeTemplate = CubeTemplate(),
                            .triangleTemplate = TriangleTemplate(),
                            .cylinderTemplate = CylinderTemplate(),
                            .pickupableBallTemplate = PickupableBallTemplate(),
                            .bombTemplate = BombTemplate(),
                            .offsetLocalPosition = {0, 0, kLineDepth},
                            .cellCount = kColumns});

    SceneObject& target = world.CreateObject("Ball Target");
    // The same scale as the ball's mesh in BallTemplate, so the marker is drawn as large as the
    // ball.
    target.GetTransform().SetLocalScale(Vec3(2 * RaycastMover::kRadius));
    target.AddComponent<engine::MeshRenderer>(
        engine::PrimitiveShape::Sphere, engine::Material{.color = {1, 1, 1, 0.35f}, .lit = false});
    target.SetActive(false);
    SceneObject& trajectory = world.CreateObject("Trajectory");
    trajectory.AddComponent<engine::LineRenderer>(
        engine::LineRenderer::Settings{.width = 0.08f, .color = {1, 1, 1, 0.7f}});
    auto* preview = trajectory.AddComponent<TrajectoryRenderer>(
        TrajectoryRenderer::Def{.layerMask = Layers::kBounceMask, .ballTarget = &target});

    SceneObject& launchPoint = world.CreateObject("Launch Point");
    launchPoint.GetTransform().SetPosition(kLaunchPoint);
    // Touches are tested against the aim layer, while the preview and the sphere caster get the
    // bounce mask. This keeps the oversized aim surface apart from the walls and numbered items
    // that balls bounce off.
    auto* spawner = launchPoint.AddComponent<BallsSpawner>(
        BallsSpawner::Def{.ballTemplate = BallTemplate(),
                          .trajectoryRenderer = preview,
                          .touchLayerMask = Layers::kAimMask});
    launchPoint.AddComponent<engine::LineRenderer>(
        engine::LineRenderer::Settings{.width = 0.04f, .color = {1, 0.3f, 1, 1}});
    launchPoint.AddComponent<Break_Blocks::Scripts::SphereCaster>(Layers::kBounceMask);

    SceneObject& effects = world.CreateObject("FX");
    effects.AddComponent<engine::AudioSource>(engine::AudioSourceDef{.group = "SFX"});
    // Clips are looked up once, here. Each burst names only the fields in which it departs from
    // the BurstLook defaults.
    effects.AddComponent<FX>(
        FX::Def{.collisionClip = Sound(sounds::kBallHit),
                .destroyClip = Sound(sounds::kExplosion),
                .pickUpClip = Sound(sounds::kPickUpBall),
                .bombExplosionClip = Sound(sounds::kBombBlast),
                .destroyVFX = BurstTemplate("Destroy Burst", {.count = 26}),
                .bombExplosionVFX = BurstTemplate("Bomb Burst", {.color = {1.0f, 0.6f, 0.2f, 1},
                                                                 .count = 60,
                                                                 .speed = 7,
                                                                 .lifetime = 0.75f,
                                                                 .size = 0.22f})});
    world.CreateObject("Mouse Finger").AddComponent<TouchMouseInput::MouseFinger>();

    // Building and connecting the HUD are separate steps because the logic's Def needs the HUD's
    // uiManager, while ConnectHud needs the finished logic.
    Hud hud = BuildHud(world);
    auto* logic = world.CreateObject("Game Logic")
                      .AddComponent<GameLogicBricksBreaker>(
                          GameLogicBricksBreaker::Def{.gameProgressBricksBreaker = progress,
                                                      .ballsSpawner = spawner,
                                                      .generator = generator,
                                                      .uiManager = hud.uiManager});
    ConnectHud(hud, *logic, *spawner, *progress);
    progress->Owner().AddComponent<BricksStateDump>();
}

}  // namespace scenes
