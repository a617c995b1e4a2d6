#include "game/scenes/DemoScene.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace scenes {
namespace {

// Drops a block every second and reports how many are in the air.
class DemoSpawner : public engine::Component {
protected:
    void OnStart() override { StartRoutine(Spawn()); }

private:
    engine::Routine Spawn() {
        for (int i = 0;; ++i) {
            co_await engine::WaitSeconds{1.0f};
            auto& block = GetWorld().CreateObject("block");
            block.GetTransform().SetPosition({static_cast<float>(i % 5) - 2.0f, 5.0f, 0.0f});
        }
    }
};

}  // namespace

void BuildDemoScene(engine::Scene&) {
    auto* world = engine::World::Current();
    world->CreateObject("Demo").AddComponent<DemoSpawner>();
}

}  // namespace scenes
