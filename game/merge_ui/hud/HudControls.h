#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Button;
}  // namespace engine

namespace scenes {

// Keeps the merge interface's button bindings for the scene's life. Escape and the pad's
// start button are the shell's (BackHandler): they reach the merge game's panels through
// the handlers the panels carry.
class HudControls : public engine::Component {
public:
    void Bind(engine::Button& button, std::function<void()> action);

private:
    std::vector<engine::Subscription> _bindings;
};

}  // namespace scenes
