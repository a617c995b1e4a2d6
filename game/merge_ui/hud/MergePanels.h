#pragma once

class DeadZone;
class PausePanel;
namespace engine {
class Button;
class SceneObject;
class World;
}  // namespace engine

namespace scenes {

class HudControls;

struct MergePanels {
    engine::SceneObject* gameOver = nullptr;  // inactive until the dead zone opens it
    engine::SceneObject* pause = nullptr;     // inactive until paused
    PausePanel* pauseComponent = nullptr;
    engine::Button* continueButton = nullptr;
    engine::Button* restart = nullptr;  // shown 2.5 s after the game-over panel opens
    engine::Button* resume = nullptr;
};

// The game-over panel (counted totals, go on by clearing the zone, or restart) and the pause
// panel (resume at once; restart and leave appear after a moment), on a canvas above the HUD.
MergePanels BuildMergePanels(engine::World& world, HudControls& controls, DeadZone* deadZone,
                             engine::SceneObject* adsErrorPopUp);

}  // namespace scenes
