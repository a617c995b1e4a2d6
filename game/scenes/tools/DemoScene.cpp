/*
 * Sets up a floor and an object whose routine creates one falling block after another. A block
 * gets a body, a collider and a component that punches its scale on contact, so physics contacts
 * drive the tween. The routine starts on the spawner's first run and has no end of its own.
 */
#include "game/scenes/tools/DemoScene.h"

#include "engine/core/World.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/tween/scene/TransformTweens.h"

namespace scenes {
namespace {

// Squashes its block when it lands.
class Bouncy : public engine::Component {
protected:
    void OnContact(const engine::ContactInfo&) override {
        engine::tweens::PunchScale(Owner(), {.punch = {0.2f, -0.3f, 0.2f}, .duration = 0.3f});
    }
};

// Drops a block every second onto the floor.
class DemoSpawner : public engine::Component {
protected:
    void OnFirstRun() override { StartRoutine(Spawn()); }

private:
    engine::Routine Spawn() {
        for (int i = 0;; ++i) {
            co_await engine::WaitSeconds{1.0f};
            auto& block = GetWorld().CreateObject("block");
            // i % 5 runs from 0 to 4, so x steps from -2 to 2 and then repeats: the sixth block (i
            // = 5) drops at -2 again.
            block.GetTransform().SetPosition({static_cast<float>(i % 5) - 2.0f, 5.0f, 0.0f});
            block.AddComponent<engine::Rigidbody>();
            block.AddComponent<engine::Collider>();
            block.AddComponent<Bouncy>();
        }
    }
};

}  // namespace

void BuildDemoScene(engine::Scene&) {
    auto& world = *engine::World::Current();
    auto& floor = world.CreateObject("floor");
    // With a half height of 0.5, a centre at -0.5 puts the floor's top face at y = 0.
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::Collider>(
        engine::Collider::Settings{.shape = engine::BoxShape{.halfExtents = {6, 0.5f, 6}}});
    world.CreateObject("Demo").AddComponent<DemoSpawner>();
}

}  // namespace scenes
