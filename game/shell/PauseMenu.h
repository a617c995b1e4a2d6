#pragma once
#include <functional>

namespace engine {
class Button;
class SceneObject;
class Transform;
class World;
}  // namespace engine
class PausePanel;

// The pause panel both games share: PAUSED, RESUME at once, RESTART and MAIN MENU after a
// moment. It also makes Escape, the pad's start button and the loss of window focus open
// it during play, and Escape close it again.
struct PauseMenuDef {
    // False while the game cannot be paused (its game-over view is up).
    std::function<bool()> canPause;
    // Whether a run is under way, which a restart would throw away: then it asks first.
    std::function<bool()> runUnderWay;
};

struct PauseMenuViews {
    engine::SceneObject* panel = nullptr;  // inactive until paused
    PausePanel* component = nullptr;
    engine::Button* resume = nullptr;
    engine::Button* restart = nullptr;
    engine::Button* mainMenu = nullptr;

    bool IsOpen() const;
    void Open() const;  // when the game can be paused
    void Close() const;
};

// Builds the panel under `parent` (a canvas of the game's scene, above its HUD).
PauseMenuViews BuildPauseMenu(engine::World& world, engine::Transform& parent,
                              const PauseMenuDef& def);

// The HUD's pause button at the top-right slot of the layout rule; opens `menu`.
engine::Button& CreatePauseButton(engine::Transform& parent, const PauseMenuViews& menu);
