#pragma once
#include "game/shell/PauseMenu.h"

class DeadZone;
namespace engine {
class Button;
class SceneObject;
class World;
}  // namespace engine

namespace scenes {

class HudControls;

struct MergePanels {
    engine::SceneObject* gameOver = nullptr;  // inactive until the dead zone opens it
    engine::Button* continueButton = nullptr;
    engine::Button* restart = nullptr;   // shown 2.5 s after the game-over panel opens
    engine::Button* mainMenu = nullptr;  // on the game-over panel; also its Escape
    PauseMenuViews pause;                // the shell's pause panel
};

// On a canvas above the HUD: the game-over panel (counted totals; go on by clearing the
// zone, restart, or leave for the menu) and the shell's pause panel. The game-over panel
// stops the board while it is open; Escape on it leaves for the menu, which keeps the
// finished run as it stands. The pause panel opens on Escape, the pad's start button and a
// lost window focus, but not over the game-over panel.
MergePanels BuildMergePanels(engine::World& world, HudControls& controls, DeadZone* deadZone,
                             engine::SceneObject* adsErrorPopUp);

}  // namespace scenes
