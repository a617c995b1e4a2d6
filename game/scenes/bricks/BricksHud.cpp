/*
 * Builds the HUD of the bricks game and ties it to the running game, in two passes. BuildHud
 * creates the touch panel, the game view, the game-over view and the UI manager, and collects
 * pointers to their parts in a Hud. ConnectHud then adds what needs the game logic, the ball
 * spawner and the progress, such as the restart wiring, the pause menu and the balls bar; it
 * dereferences pointers from the first pass, so BuildHud has to come first. The components defined
 * here pull numbers from the game: the bar each frame, the game-over texts when their panel
 * becomes active.
 */
#include "game/scenes/bricks/BricksHud.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/bricks/BallsSpawner.h"
#include "game/bricks/GameLogicBricksBreaker.h"
#include "game/bricks/GameProgressBricksBreaker.h"
#include "game/bricks/fx/HealthBarDrawer.h"
#include "game/bricks/input/KeyboardAim.h"
#include "game/bricks/input/TouchInput.h"
#include "game/bricks/ui/RestartGameButton.h"
#include "game/bricks/ui/ScoreCounter.h"
#include "game/bricks/ui/UIManager.h"
#include "game/bricks/ui/UIViewer.h"
#include "game/bricks/ui/UIViewerGame.h"
#include "game/scenes/bricks/BricksLayout.h"
#include "game/shell/BackHandler.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/GameLogic.h"
#include "game/shell/HudLayout.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"

namespace scenes::bricks {
namespace {

using engine::Vec2;
namespace ui = engine::ui;

constexpr engine::Color kAccent = ShellStyle::kAccent;
constexpr float kCaptionFont = 26;
constexpr float kValueFont = 52;

// Stacking order of the four canvases, higher in front: the game-over view covers the labels and
// buttons of the game view, and the pause view lies over both.
constexpr int kTouchSortOrder = 0;
constexpr int kGameSortOrder = 1;
constexpr int kGameOverSortOrder = 2;
constexpr int kPauseSortOrder = 3;

constexpr Vec2 kGameOverCard{620, 560};
constexpr Vec2 kGameOverButton{320, 88};

// A caption over a number in a corner column. `corner` is (0|1, 0|1); `fromEdge` is the
// stat's top (for a top corner) or bottom (for a bottom corner) distance from that edge.
engine::Text& Stat(engine::Transform& parent, const char* caption, const char* term, Vec2 corner,
                   float fromEdge) {
    // The corner's parts are 0 or 1, so 0.5 separates right from left and top from bottom. On the
    // right the margin is negative, which moves the text inwards from the edge.
    const bool right = corner.x > 0.5f, top = corner.y > 0.5f;
    const float x = right ? -HudLayout::kSafeMargin : HudLayout::kSafeMargin;
    const auto align =
        right ? engine::TextAlignment::MiddleRight : engine::TextAlignment::MiddleLeft;
    // Pinned places the rectangle's corner at the anchor: top-down for a top corner.
    const float captionY = top ? -fromEdge : fromEdge + hud::kValueHeight;
    // The caption stands above the number in either kind of corner. With fromEdge 100, a caption
    // 30 high and a value 60 high, a top corner puts them at -100 and -130, a bottom corner at 160
    // and 100.
    const float valueY = top ? -(fromEdge + hud::kCaptionHeight) : fromEdge;
    // The caption argument only names the objects; the visible words come from the localization
    // term.
    Localize(ui::CreateText(parent,
                            {.name = std::string(caption) + " Caption",
                             .layout = ui::Pinned(corner, {hud::kColumnWidth, hud::kCaptionHeight},
                                                  {x, captionY}),
                             .fontSize = kCaptionFont,
                             .color = ShellStyle::kTextMuted,
                             .alignment = align}),
             term);
    // Only the number's text is returned, since the caption does not change with the game.
    return ui::CreateText(
        parent, {.name = std::string(caption) + " Value",
                 .layout = ui::Pinned(corner, {hud::kColumnWidth, hud::kValueHeight}, {x, valueY}),
                 .text = "0",
                 .fontSize = kValueFont,
                 .color = ShellStyle::kTextLight,
                 .alignment = align});
}

// Shows how many of the stream's balls are home: full while aiming, emptying as balls
// leave, filling again as they come back.
class BallsHomeBar : public engine::Component {
public:
    // The three objects are held as Refs and checked on each frame; if one is missing, the bar
    // keeps its last value.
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
        // While aiming, the total stands in for the spawner's count, so the bar is full whatever
        // that count says. In flight, a count of 4 out of 10 balls sets it to 4 of 10.
        bar->SetValue(aiming ? total : spawner->BallCountCurrent(), total);
    }

private:
    engine::Ref<BricksBreaker::HealthBarDrawer> _bar;
    engine::Ref<BricksBreaker::BallsSpawner> _spawner;
    engine::Ref<BricksBreaker::GameProgressBricksBreaker> _progress;
};

// Shared by the MAIN MENU button and the back handler of the game-over panel. Without a shell
// there is no menu to go to, so the call just logs a warning.
void LeaveToMenu() {
    if (GameLogic* shell = GameLogic::Instance())
        shell->OnMainMenuExit();
    else
        engine::Log::Warning("bricks: no shell to leave the game for");
}

// The game-over view's numbers and its MAIN MENU control; the keyboard starts on RESTART.
class GameOverControls : public engine::Component {
public:
    // Copies the pointers it needs out of the Hud, so the game-over view must be built before this
    // component is added.
    GameOverControls(const Hud& hud, BricksBreaker::GameProgressBricksBreaker& progress)
        : _round(hud.gameOverRoundText),
          _best(hud.gameOverBestText),
          _restart(hud.restartButton),
          _mainMenu(hud.mainMenuButton),
          _progress(&progress) {}

protected:
    void OnBecameActive() override {
        if (const BricksBreaker::GameProgressBricksBreaker* progress = _progress.Get()) {
            // Copied into locals and captured by value: the texts keep the numbers of the game
            // that just ended, even if they are built again after the progress has moved on.
            const int round = progress->Round(), best = progress->BestRound();
            if (engine::Text* t = _round.Get())
                Localize(*t, [round] {
                    return engine::Tr("Bricks.RoundN", {engine::FormatInt(round)});
                });
            if (engine::Text* t = _best.Get())
                Localize(*t, [best] {
                    return engine::Tr("Bricks.BestRoundN", {engine::FormatInt(best)});
                });
        }
        // Subscribed on each activation and dropped on deactivation, so reopening the panel does
        // not pile up handlers and one click leaves the game once.
        if (engine::Button* menu = _mainMenu.Get())
            _click = menu->onClick.Subscribe([] { LeaveToMenu(); });
        if (engine::EventSystem* events = engine::EventSystem::Current())
            if (engine::Button* restart = _restart.Get()) events->SetSelected(&restart->Owner());
    }
    void OnBecameInactive() override { _click.Reset(); }

private:
    engine::Ref<engine::Text> _round, _best;
    engine::Ref<engine::Button> _restart, _mainMenu;
    engine::Ref<BricksBreaker::GameProgressBricksBreaker> _progress;
    engine::Subscription _click;
};

// Fills in the Hud's pointers for the playing view. The texts come before the components that
// receive them, because ScoreCounter and UIViewerGame take the pointers when they are added.
void BuildGameView(engine::World& world, Hud& hud) {
    engine::Canvas& canvas = CreateShellCanvas(world, "Game View", kGameSortOrder);
    engine::Transform& game = canvas.GetTransform();
    const float belowStrip = HudLayout::kTopStrip;
    // The second row starts one stat height and one gap below the first; both columns use the same
    // two rows, so they line up.
    const float secondRow = belowStrip + hud::kStatHeight + hud::kStatGap;
    hud.roundText = &Stat(game, "ROUND", "Bricks.Round", {0, 1}, belowStrip);
    hud.bestRoundText = &Stat(game, "BEST ROUND", "Bricks.BestRound", {0, 1}, secondRow);
    hud.scoreText = &Stat(game, "SCORE", "Common.Score", {1, 1}, belowStrip);
    hud.highScoreText = &Stat(game, "BEST SCORE", "Bricks.BestScore", {1, 1}, secondRow);
    // The ball count sits on top of the bar: the bottom edge, plus the bar's height, plus a gap.
    const float barTop = HudLayout::kBottomEdge + hud::kBarHeight + hud::kBarGap;
    hud.ballCountText = &Stat(game, "BALLS", "Bricks.Balls", {0, 0}, barTop);
    canvas.Owner().AddComponent<UI::BricksBreaker::ScoreCounter>(
        UI::BricksBreaker::ScoreCounter::Def{.label = hud.scoreText,
                                             .bestLabel = hud.highScoreText});

    // Neither the bar's background nor its fill is a raycast target, so a press on them reaches
    // the touch panel underneath and can still aim.
    engine::Image& barBack = ui::CreateImage(
        game, {.name = "Balls Bar",
               .layout = ui::Pinned({0, 0}, {hud::kColumnWidth, hud::kBarHeight},
                                    {HudLayout::kSafeMargin, HudLayout::kBottomEdge}),
               .color = {1, 1, 1, 0.18f},
               .raycastTarget = false});
    hud.ballsBar = &ui::CreateImage(
        barBack.GetTransform(),
        {.name = "Fill", .layout = ui::Stretch(), .color = kAccent, .raycastTarget = false});
    // The fill is stretched over the whole background and shows a horizontal part of itself; the
    // component that sets how much is attached in ConnectHud.
    hud.ballsBar->SetFillMethod(engine::FillMethod::Horizontal);

    hud.backToFinishButton = &CreateShellButton(
        game, {.name = "Back To Finish",
               .layout = ui::Pinned({1, 0}, {hud::kColumnWidth, hud::kRecallHeight},
                                    {-HudLayout::kSafeMargin, HudLayout::kBottomEdge}),
               .color = kAccent,
               .fontSize = 34});
    Localize(*hud.backToFinishButton, "Bricks.Recall");
    // Starts hidden, as there is no ball to recall before the first shot; the button is then
    // handed to UIViewerGame.
    hud.backToFinishButton->Owner().SetActive(false);
    hud.viewerGame = canvas.Owner().AddComponent<UI::BricksBreaker::UIViewerGame>(
        UI::BricksBreaker::UIViewerGame::Def{.canvas = &canvas,
                                             .roundText = hud.roundText,
                                             .bestRoundText = hud.bestRoundText,
                                             .ballCountText = hud.ballCountText,
                                             .backToFinishButton = hud.backToFinishButton});
}

// Builds the dimmed panel with its card, texts and two buttons, and leaves it hidden. What the
// buttons do is added in ConnectHud, once the game logic exists.
void BuildGameOverView(engine::World& world, Hud& hud) {
    engine::Canvas& canvas = CreateShellCanvas(world, "Game Over View", kGameOverSortOrder);
    // The dim backdrop also keeps presses off the board while the game is over.
    engine::Image& backdrop = ui::CreateImage(
        canvas.GetTransform(),
        {.name = "GameOverPanel", .layout = ui::Stretch(), .color = ShellStyle::kDim});
    // The backdrop's object is the panel itself: the back handler goes on it here and
    // GameOverControls in ConnectHud, so both follow its active state.
    hud.gameOverPanel = &backdrop.Owner();
    engine::Transform& card = CreateShellCard(backdrop.GetTransform(), ui::Centered(kGameOverCard))
                                  .Owner()
                                  .GetTransform();
    Localize(ui::CreateText(card, {.name = "Title",
                                   .layout = ui::Centered({580, 100}, {0, 200}),
                                   .fontSize = 80,
                                   .color = ShellStyle::kTextLight}),
             "Common.GameOver");
    // This text and the next start at round 1; GameOverControls puts in the reached and best
    // rounds when the panel becomes active.
    hud.gameOverRoundText = &ui::CreateText(card, {.name = "Round Reached",
                                                   .layout = ui::Centered({580, 60}, {0, 100}),
                                                   .text = engine::Tr("Bricks.RoundN", {"1"}),
                                                   .fontSize = 48,
                                                   .color = kAccent});
    hud.gameOverBestText = &ui::CreateText(card, {.name = "Best Round",
                                                  .layout = ui::Centered({580, 44}, {0, 44}),
                                                  .text = engine::Tr("Bricks.BestRoundN", {"1"}),
                                                  .fontSize = 32,
                                                  .color = ShellStyle::kTextMuted});
    // Offsets count from the card's centre. RESTART spans -16 to -104 and MAIN MENU -128 to -216,
    // which leaves 24 units between them and 64 down to the card's lower edge at -280. A change of
    // button height has to keep this spacing.
    hud.restartButton = &CreateShellButton(card, {.name = "Restart",
                                                  .layout = ui::Centered(kGameOverButton, {0, -60}),
                                                  .color = kAccent,
                                                  .fontSize = 38});
    Localize(*hud.restartButton, "Common.Restart");
    hud.mainMenuButton =
        &CreateShellButton(card, {.name = "Game Over Main Menu",
                                  .layout = ui::Centered(kGameOverButton, {0, -172}),
                                  .color = ShellStyle::kTrack,
                                  .fontSize = 34});
    Localize(*hud.mainMenuButton, "Common.MainMenu");
    // Escape leaves a finished game for the menu; a new game takes a deliberate RESTART.
    hud.gameOverPanel->AddComponent<BackHandler>(BackHandler::Kind::Panel, [] { LeaveToMenu(); });
    hud.viewerGameOver =
        canvas.Owner().AddComponent<UI::UIViewerGameOver>(&canvas, hud.gameOverPanel);
    // Comes last, since hiding goes through the viewer component added just above; the game then
    // starts with this view out of the way.
    hud.viewerGameOver->HideView();
}

}  // namespace

// Returns the Hud by value. Its pointers refer to objects created in the world, so they are good
// only as long as those objects exist, and pauseMenu and pauseButton are not filled in until
// ConnectHud.
Hud BuildHud(engine::World& world) {
    Hud hud;

    // Under everything: pressing anywhere that is not a control selects the panel, which
    // lets the game read the pointer (and the keyboard, see KeyboardAim).
    engine::Canvas& touchCanvas = CreateShellCanvas(world, "Touch Canvas", kTouchSortOrder);
    // Fully transparent, yet it still takes presses, because raycastTarget is not switched off as
    // it is for the bar.
    engine::Image& panel =
        ui::CreateImage(touchCanvas.GetTransform(),
                        {.name = "Touch Panel", .layout = ui::Stretch(), .color = {0, 0, 0, 0}});
    panel.Owner().AddComponent<TouchInput>(&panel.Owner());
    hud.touchPanel = &panel.Owner();

    BuildGameView(world, hud);
    BuildGameOverView(world, hud);

    // Made after both views, whose viewers it receives in its definition.
    hud.uiManager =
        world.CreateObject("UI Manager")
            .AddComponent<UI::BricksBreaker::UIManager>(UI::BricksBreaker::UIManager::Def{
                .viewerGame = hud.viewerGame, .viewerGameOver = hud.viewerGameOver});
    return hud;
}

// Expects a Hud filled by BuildHud, and works in the spawner's world. Call it once for each Hud: a
// second call would add the components and the pause view again.
void ConnectHud(Hud& hud, BricksBreaker::GameLogicBricksBreaker& logic,
                BricksBreaker::BallsSpawner& spawner,
                BricksBreaker::GameProgressBricksBreaker& progress) {
    engine::World& world = spawner.Owner().GetWorld();
    // Takes the TouchInput that BuildHud put on this same panel; the pointer is dereferenced
    // without a check, so that component must stay there.
    hud.touchPanel->AddComponent<KeyboardAim>(spawner, *hud.touchPanel->GetComponent<TouchInput>());

    hud.restartButton->Owner().AddComponent<UI::BricksBreaker::RestartGameButton>(
        UI::BricksBreaker::RestartGameButton::Def{.button = hud.restartButton,
                                                  .viewerGameOver = hud.viewerGameOver,
                                                  .gameLogic = &logic});
    hud.gameOverPanel->AddComponent<GameOverControls>(hud, progress);

    // The callbacks below outlive this call, so they capture copies of these Refs instead of
    // references to the parameters, and test each one before use.
    const engine::Ref<UI::UIViewerGameOver> over(hud.viewerGameOver);
    const engine::Ref<BricksBreaker::BallsSpawner> launcher(&spawner);
    const engine::Ref<BricksBreaker::GameProgressBricksBreaker> numbers(&progress);
    const engine::Ref<BricksBreaker::GameLogicBricksBreaker> loop(&logic);
    engine::Canvas& pauseCanvas = CreateShellCanvas(world, "Pause View", kPauseSortOrder);
    // If the game-over viewer is gone, the game counts as not over and pausing stays allowed.
    hud.pauseMenu = BuildPauseMenu(
        world, pauseCanvas.GetTransform(),
        {.canPause = [over] { return !(over && over->IsActive()); },
         // A restart throws away more than a fresh board once a round is won or balls fly.
         .runUnderWay =
             [over, launcher, numbers, loop] {
                 // A finished game has nothing left to lose, so it is ruled out before the other
                 // tests. After that, round 2 alone is enough for true; in round 1 it takes a
                 // launcher that is not ready or a new round in progress.
                 if (over && over->IsActive()) return false;
                 return (numbers && numbers->Round() > 1) || (launcher && !launcher->IsReady()) ||
                        (loop && loop->IsNewRoundRunning());
             }});
    // Needs the finished pause menu, but sits on the game view's canvas, so the game-over and
    // pause views cover it.
    hud.pauseButton = &CreatePauseButton(hud.viewerGame->Owner().GetTransform(), hud.pauseMenu);

    engine::SceneObject& barObject = hud.ballsBar->Owner();
    // The drawer has to exist before BallsHomeBar, which takes it by reference and sends it the
    // values. Both live on the fill image's object.
    auto* bar = barObject.AddComponent<BricksBreaker::HealthBarDrawer>(
        BricksBreaker::HealthBarDrawer::Def{.healthBarImage = hud.ballsBar});
    barObject.AddComponent<BallsHomeBar>(*bar, spawner, progress);
}

}  // namespace scenes::bricks
