#include "game/scenes/bricks/BricksHud.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/bricks/BallsSpawner.h"
#include "game/bricks/GameProgressBricksBreaker.h"
#include "game/bricks/fx/HealthBarDrawer.h"
#include "game/bricks/input/TouchInput.h"
#include "game/bricks/ui/RestartGameButton.h"
#include "game/bricks/ui/ScoreCounter.h"
#include "game/bricks/ui/UIManager.h"
#include "game/bricks/ui/UIViewer.h"
#include "game/bricks/ui/UIViewerGame.h"

namespace scenes::bricks {
namespace {

using engine::Vec2;
namespace ui = engine::ui;

constexpr engine::Color kCaption{0.78f, 0.84f, 0.95f, 1};
constexpr engine::Color kNumber{1, 1, 1, 1};
constexpr engine::Color kAccent{1.0f, 0.62f, 0.25f, 1};

engine::CanvasScaling Scaling() {
    return {.referenceResolution = {1280, 720}, .matchWidthOrHeight = 0.5f};
}

// A caption over a number, pinned at `anchor` with `offset` (canvas units).
engine::Text& Counter(engine::Transform& parent, const char* caption, Vec2 anchor, Vec2 offset,
                      engine::TextAlignment align) {
    ui::CreateText(parent, {.name = std::string(caption) + " Caption",
                            .layout = ui::Pinned(anchor, {300, 34}, offset),
                            .text = caption,
                            .fontSize = 26,
                            .color = kCaption,
                            .alignment = align});
    return ui::CreateText(parent, {.name = std::string(caption) + " Value",
                                   .layout = ui::Pinned(anchor, {300, 64}, offset + Vec2(0, -34)),
                                   .text = "0",
                                   .fontSize = 56,
                                   .color = kNumber,
                                   .alignment = align});
}

// Shows how many of the stream's balls are home: full while aiming, emptying as balls
// leave, filling again as they come back.
class BallsHomeBar : public engine::Component {
public:
    BallsHomeBar(BricksBreaker::HealthBarDrawer& bar, BricksBreaker::BallsSpawner& spawner,
                 BricksBreaker::GameProgressBricksBreaker& progress)
        : _bar(&bar), _spawner(&spawner), _progress(&progress) {}

protected:
    void OnFrame() override {
        BricksBreaker::HealthBarDrawer* bar = _bar.Get();
        const BricksBreaker::BallsSpawner* spawner = _spawner.Get();
        const BricksBreaker::GameProgressBricksBreaker* progress = _progress.Get();
        if (!bar || !spawner || !progress) return;
        const int total = progress->BallsCount();
        const bool aiming = spawner->CurrentBall() && !spawner->IsShooting();
        bar->SetValue(aiming ? total : spawner->BallCountCurrent(), total);
    }

private:
    engine::Ref<BricksBreaker::HealthBarDrawer> _bar;
    engine::Ref<BricksBreaker::BallsSpawner> _spawner;
    engine::Ref<BricksBreaker::GameProgressBricksBreaker> _progress;
};

}  // namespace

Hud BuildHud(engine::World& world) {
    Hud hud;

    // Under everything: pressing anywhere that is not a control selects the panel, which
    // lets the game read the pointer.
    engine::Canvas& touchCanvas =
        ui::CreateCanvas(world, {.name = "Touch Canvas", .sortOrder = 0, .scaling = Scaling()});
    engine::Image& panel =
        ui::CreateImage(touchCanvas.GetTransform(),
                        {.name = "Touch Panel", .layout = ui::Stretch(), .color = {0, 0, 0, 0}});
    panel.Owner().AddComponent<engine::Selectable>()->SetNavigation(engine::Navigation::None);
    panel.Owner().AddComponent<TouchInput>(&panel.Owner());
    hud.touchPanel = &panel.Owner();

    engine::Canvas& gameCanvas =
        ui::CreateCanvas(world, {.name = "Game View", .sortOrder = 1, .scaling = Scaling()});
    engine::Transform& game = gameCanvas.GetTransform();
    const auto left = engine::TextAlignment::MiddleLeft;
    const auto right = engine::TextAlignment::MiddleRight;
    hud.roundText = &Counter(game, "ROUND", {0, 1}, {40, -40}, left);
    hud.bestRoundText = &Counter(game, "BEST", {0, 1}, {40, -160}, left);
    hud.scoreText = &Counter(game, "SCORE", {1, 1}, {-40, -40}, right);
    hud.ballCountText = &Counter(game, "BALLS", {1, 1}, {-40, -160}, right);
    gameCanvas.Owner().AddComponent<UI::BricksBreaker::ScoreCounter>(
        UI::BricksBreaker::ScoreCounter::Def{.label = hud.scoreText});

    engine::Image& barBack =
        ui::CreateImage(game, {.name = "Balls Bar",
                               .layout = ui::Pinned({1, 1}, {220, 14}, {-40, -268}),
                               .color = {1, 1, 1, 0.18f},
                               .raycastTarget = false});
    hud.ballsBar = &ui::CreateImage(
        barBack.GetTransform(),
        {.name = "Fill", .layout = ui::Stretch(), .color = kAccent, .raycastTarget = false});
    hud.ballsBar->SetFillMethod(engine::FillMethod::Horizontal);

    hud.backToFinishButton =
        &ui::CreateButton(game, {.name = "Back To Finish",
                                 .layout = ui::Pinned({1, 0}, {220, 84}, {-40, 40}),
                                 .color = kAccent,
                                 .label = "RECALL",
                                 .fontSize = 34,
                                 .labelColor = {1, 1, 1, 1}});
    hud.backToFinishButton->Owner().SetActive(false);
    hud.viewerGame = gameCanvas.Owner().AddComponent<UI::BricksBreaker::UIViewerGame>(
        UI::BricksBreaker::UIViewerGame::Def{.canvas = &gameCanvas,
                                             .roundText = hud.roundText,
                                             .bestRoundText = hud.bestRoundText,
                                             .ballCountText = hud.ballCountText,
                                             .backToFinishButton = hud.backToFinishButton});

    engine::Canvas& overCanvas =
        ui::CreateCanvas(world, {.name = "Game Over View", .sortOrder = 2, .scaling = Scaling()});
    engine::Transform& over = overCanvas.GetTransform();
    // The dim backdrop also keeps presses off the board while the game is over.
    ui::CreatePanel(over, {.name = "Backdrop", .color = {0.02f, 0.03f, 0.08f, 0.72f}});
    ui::CreateText(over, {.name = "Title",
                          .layout = ui::Centered({800, 120}, {0, 90}),
                          .text = "GAME OVER",
                          .fontSize = 96,
                          .color = kNumber});
    hud.restartButton = &ui::CreateButton(over, {.name = "Restart",
                                                 .layout = ui::Centered({300, 96}, {0, -70}),
                                                 .color = kAccent,
                                                 .label = "RESTART",
                                                 .fontSize = 40,
                                                 .labelColor = {1, 1, 1, 1}});
    hud.viewerGameOver = overCanvas.Owner().AddComponent<UI::UIViewerGameOver>(&overCanvas);
    hud.viewerGameOver->HideView();

    hud.uiManager =
        world.CreateObject("UI Manager")
            .AddComponent<UI::BricksBreaker::UIManager>(UI::BricksBreaker::UIManager::Def{
                .viewerGame = hud.viewerGame, .viewerGameOver = hud.viewerGameOver});
    return hud;
}

void ConnectHud(Hud& hud, BricksBreaker::GameLogicBricksBreaker& logic,
                BricksBreaker::BallsSpawner& spawner,
                BricksBreaker::GameProgressBricksBreaker& progress) {
    hud.restartButton->Owner().AddComponent<UI::BricksBreaker::RestartGameButton>(
        UI::BricksBreaker::RestartGameButton::Def{.button = hud.restartButton,
                                                  .viewerGameOver = hud.viewerGameOver,
                                                  .gameLogic = &logic});
    engine::SceneObject& barObject = hud.ballsBar->Owner();
    auto* bar = barObject.AddComponent<BricksBreaker::HealthBarDrawer>(
        BricksBreaker::HealthBarDrawer::Def{.healthBarImage = hud.ballsBar});
    barObject.AddComponent<BallsHomeBar>(*bar, spawner, progress);
}

}  // namespace scenes::bricks
