#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class BoardProgress;
class DeadZone;
class Spawner;
namespace engine {
class Button;
class GameObject;
class Text;
class World;
}  // namespace engine

namespace scenes {

// The merge scene's interface until its own HUD is built: the touch panel over the board,
// one line with the run's numbers, arm and skin buttons, and a plain game-over panel
// whose button sweeps the zone and lets play go on.
struct MergeHud {
    engine::GameObject* touchPanel = nullptr;
    engine::GameObject* gameOverPanel = nullptr;  // starts inactive
    engine::Button* continueButton = nullptr;
    engine::Button* dynamiteButton = nullptr;
    engine::Button* wildcardButton = nullptr;
    engine::Button* skinButton = nullptr;
    engine::Text* line = nullptr;
};

MergeHud BuildTemporaryHud(engine::World& world, Spawner& spawner, BoardProgress& progress, DeadZone& deadZone);

// Writes the run's numbers into the HUD line once per frame and keeps the buttons bound.
class TemporaryHud : public engine::Component {
public:
    TemporaryHud(engine::Text* text, BoardProgress* progress, DeadZone* deadZone);
    void Bind(engine::Button& button, std::function<void()> action);

protected:
    void OnUpdate() override;

private:
    engine::Ref<engine::Text> _text;
    engine::Ref<BoardProgress> _progress;
    engine::Ref<DeadZone> _deadZone;
    std::vector<engine::Subscription> _bindings;
};

}  // namespace scenes
