#pragma once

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

// The bricks-breaker interface: a full-screen touch panel under everything, the game view
// (round, best round, score, balls with their bar, the recall button) and the game-over
// view with its restart button.
namespace scenes::bricks {

struct Hud {
    engine::SceneObject* touchPanel = nullptr;
    UI::BricksBreaker::UIViewerGame* viewerGame = nullptr;
    UI::UIViewerGameOver* viewerGameOver = nullptr;
    UI::BricksBreaker::UIManager* uiManager = nullptr;
    engine::Button* backToFinishButton = nullptr;
    engine::Button* restartButton = nullptr;
    engine::Text* roundText = nullptr;
    engine::Text* bestRoundText = nullptr;
    engine::Text* ballCountText = nullptr;
    engine::Text* scoreText = nullptr;
    engine::Image* ballsBar = nullptr;
};

Hud BuildHud(engine::World& world);
// The parts that need the game's components: the restart control and the balls bar.
void ConnectHud(Hud& hud, BricksBreaker::GameLogicBricksBreaker& logic,
                BricksBreaker::BallsSpawner& spawner,
                BricksBreaker::GameProgressBricksBreaker& progress);

}  // namespace scenes::bricks
