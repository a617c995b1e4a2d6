#pragma once

class BoardFocus;
class DeadZone;
class FXSpawner;
class GameProgress;
class PausePanel;
class PopUpEnabler;
class Spawner;
class StockButtonView;
class UI_Viewer;
namespace engine {
class Button;
class SceneObject;
class Text;
class World;
}  // namespace engine

namespace scenes {

// What the merge scene's progress, effects and interface are attached to.
struct MergeProgressLinks {
    Spawner* spawner = nullptr;
    DeadZone* deadZone = nullptr;
    float countdownTime = 7.0f;  // s, the dead zone's full countdown (shown on the danger bar)
    bool withHud = true;         // false: progress and effects only (benchmarks, tests)
    bool encodeData = true;      // store the progress record encrypted
};

// The interface's parts that tests, bots and the scene reach by hand. Buttons are named
// ("Dynamite", "Wildcard", "Skin", "Pause Button", "Continue", "Resume" ...), so they can be
// found by name.
struct MergeHudViews {
    engine::SceneObject* touchPanel = nullptr;     // takes the presses on the board
    BoardFocus* boardFocus = nullptr;              // the board as the keyboard selects it
    engine::SceneObject* gameOverPanel = nullptr;  // starts inactive; the dead zone opens it
    engine::SceneObject* pausePanel = nullptr;     // starts inactive; open while paused
    engine::SceneObject* gameServicesButtons = nullptr;
    UI_Viewer* viewer = nullptr;
    PopUpEnabler* popUps = nullptr;
    PausePanel* pause = nullptr;
    engine::Text* score = nullptr;
    engine::Text* dynamiteCount = nullptr;
    engine::Text* uniqueCount = nullptr;
    engine::Button* dynamite = nullptr;  // arms dynamite on the launcher
    engine::Button* wildcard = nullptr;  // arms a wildcard block
    StockButtonView* dynamiteView = nullptr;
    StockButtonView* wildcardView = nullptr;
    engine::Button* pauseButton = nullptr;
    engine::Button* resume = nullptr;
    engine::Button* restart = nullptr;  // on the game-over panel
    engine::Button* continueButton = nullptr;
    engine::Button* mainMenu = nullptr;  // on the game-over panel
};

struct MergeProgressParts {
    GameProgress* progress = nullptr;
    FXSpawner* effects = nullptr;
    MergeHudViews hud;  // empty without the interface
};

// Adds the merge game's progress component and explosion effects to the scene being built
// and, with `withHud`, its interface: the HUD with the counting score and the stocks, the
// arm and offer buttons, the pop-ups, the game-over and pause panels. Links the launcher
// (progress, touch panel) and the dead zone (game-over panel). Call after the board, the
// launcher and the dead zone exist.
// The HUD follows the layout rule of HudLayout.h: every part is pinned to an edge or a
// corner and fits a 720-unit-wide portrait canvas and a 720-unit-high landscape one, with
// the top-left corner left to the shell's settings button.
MergeProgressParts AddMergeProgressAndHud(engine::World& world, const MergeProgressLinks& links);

}  // namespace scenes
