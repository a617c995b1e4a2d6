#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace scenes {

// Keeps the merge interface's button bindings for the scene's life, and lets the Escape
// key (or the pad's start button) open and close the pause panel while no game-over
// panel is up.
class HudControls : public engine::Component {
public:
    void Bind(engine::Button& button, std::function<void()> action);
    void SetPanels(engine::SceneObject* pausePanel, engine::SceneObject* gameOverPanel);

protected:
    void OnFrame() override;

private:
    std::vector<engine::Subscription> _bindings;
    engine::Ref<engine::SceneObject> _pausePanel;
    engine::Ref<engine::SceneObject> _gameOverPanel;
};

}  // namespace scenes
