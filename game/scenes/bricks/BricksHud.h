#pragma once
#include "game/shell/PauseMenu.h"

namespace engine {
class Button;
class SceneObject;
class Image;
class Text;
class World;
}  // namespace engine
namespace UI {
class UIViewerGameOver;
}
namespace UI::BricksBreaker {
class UIManager;
class UIViewerGame;
}  // namespace UI::BricksBreaker
namespace BricksBreaker {
class BallsSpawner;
class GameLogicBricksBreaker;
class GameProgressBricksBreaker;
}  // namespace BricksBreaker

// The bricks-breaker interface: a full-screen touch panel under everything (also the
// board's keyboard control), the game view in the four corners (round and best round,
// score and best score, balls with their bar, the recall button), the pause button and
// panel, and the game-over view with the round reached, RESTART and MAIN MENU.
namespace scenes::bricks {

struct Hud {
    engine::SceneObject* touchPanel = nullptr;
    UI::BricksBreaker::UIViewerGame* viewerGame = nullptr;
    UI::UIViewerGameOver* viewerGameOver = nullptr;
    UI::BricksBreaker::UIManager* uiManager = nullptr;
    engine::Button* backToFinishButton = nullptr;
    engine::Button* pauseButton = nullptr;
    PauseMenuViews pauseMenu;
    engine::SceneObject* gameOverPanel = nullptr;  // active while the game-over view shows
    engine::Button* restartButton = nullptr;
    engine::Button* mainMenuButton = nullptr;
    engine::Text* gameOverRoundText = nullptr;
    engine::Text* gameOverBestText = nullptr;
    engine::Text* roundText = nullptr;
    engine::Text* bestRoundText = nullptr;
    engine::Text* ballCountText = nullptr;
    engine::Text* scoreText = nullptr;
    engine::Text* highScoreText = nullptr;
    engine::Image* ballsBar = nullptr;
};

Hud BuildHud(engine::World& world);
// The parts that need the game's components: the keyboard's aim, the pause panel, the
// game-over view's controls and numbers, and the balls bar.
void ConnectHud(Hud& hud, BricksBreaker::GameLogicBricksBreaker& logic,
                BricksBreaker::BallsSpawner& spawner,
                BricksBreaker::GameProgressBricksBreaker& progress);

}  // namespace scenes::bricks
