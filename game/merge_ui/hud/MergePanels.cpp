/*
 * Builds the two panels that can cover a running merge game: the game-over card, assembled here
 * piece by piece, and the pause menu, which the shared BuildPauseMenu makes on the same canvas.
 * BuildMergePanels creates the objects hidden, attaches the components that fill and drive them,
 * then binds the buttons through HudControls. Button callbacks hold engine::Ref handles and test
 * them before use, so a press does nothing to an object that is gone. Restarting and leaving both
 * close the game-over panel first and then hand over to the GameLogic shell. The pause menu looks
 * at the same panel to decide whether it may open.
 */
#include "game/merge_ui/hud/MergePanels.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilders.h"
#include "game/merge/DeadZone.h"
#include "game/merge/progress/GameProgress.h"
#include "game/merge_ui/GameOverPanel.h"
#include "game/merge_ui/UI_GameOverPanel.h"
#include "game/merge_ui/UI_PopUpAnimator.h"
#include "game/merge_ui/hud/HudControls.h"
#include "game/merge_ui/hud/HudWidgets.h"
#include "game/shell/BackHandler.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/GameLogic.h"
#include "game/shell/GamePause.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"

namespace scenes {
namespace {

namespace ui = engine::ui;
using engine::Vec2;

constexpr int kPanelsSortOrder = 5;  // above the HUD, below the shell's canvases
constexpr Vec2 kGameOverCard{600, 560};
// Two of these stand side by side at x -140 and 140, covering -270 to -10 and 10 to 270, which
// leaves a gap of 20 between them and 30 to each edge of the 600-wide card. A wider button needs
// new offsets too.
constexpr Vec2 kPanelButton{260, 86};
constexpr Vec2 kLeaveButton{260, 64};
constexpr float kRowLabelX = -135;  // canvas units from the card's centre
constexpr float kRowValueX = 135;
// Label and value boxes are centred at -135 and 135, so they cover -266 to -4 and 4 to 266 and
// cannot overlap. The rows sit 60 units apart, which leaves 8 between boxes 52 high.
constexpr Vec2 kRowSize{262, 52};

// Zooms in each time it opens and stays.
const UI_PopUpAnimator::Settings kAppear{.zoomOut = false, .punch = false};

// Returns the card's transform, the parent for the content, and hands the dim layer's object back
// through `panel`. The card is a child of that layer, so switching `panel` on or off shows or
// hides the whole pop-up.
engine::Transform& DimmedCard(engine::Transform& root, const char* name, Vec2 cardSize,
                              engine::SceneObject*& panel) {
    // The dim layer takes every press, so the board below cannot be played through it.
    engine::Image& dim =
        ui::CreateImage(root, {.name = name, .layout = ui::Stretch(), .color = ShellStyle::kDim});
    // The dim layer, not the card, counts as the panel: the caller attaches the pause hold and the
    // Escape handling to it and toggles it.
    panel = &dim.Owner();
    engine::Image& card = CreateShellCard(dim.Owner().GetTransform(), ui::Centered(cardSize));
    card.Owner().AddComponent<UI_PopUpAnimator>(kAppear);
    return card.Owner().GetTransform();
}

// Lays out one line of totals at height `y` and returns only the value text, because the label
// needs no further changes here. `label` just names the objects ("SCORE Label", "SCORE Value");
// the words on screen come from the localization key `term`.
engine::Text& TotalRow(engine::Transform& card, const char* label, const char* term, float y) {
    Localize(hud::Label(card, {.name = std::string(label) + " Label",
                               .layout = ui::Centered(kRowSize, {kRowLabelX, y}),
                               .fontSize = 28,
                               .color = ShellStyle::kTextMuted,
                               .alignment = engine::TextAlignment::MiddleLeft}),
             term);
    // Starts at "0" and keeps that until the component that receives this text writes a total.
    return hud::Label(card, {.name = std::string(label) + " Value",
                             .layout = ui::Centered(kRowSize, {kRowValueX, y}),
                             .text = "0",
                             .fontSize = 40,
                             .alignment = engine::TextAlignment::MiddleRight});
}

// The shell may be absent, as when the scene runs on its own. The press then ends in a warning
// instead of a null access, and the game is not restarted.
void Restart() {
    if (GameLogic* shell = GameLogic::Instance())
        shell->OnClickRestartGame();
    else
        engine::Log::Warning("merge scene: no shell to restart the game");
}

// Has the same fallback as Restart: without a shell the scene stays and only a warning is logged.
void Leave() {
    if (GameLogic* shell = GameLogic::Instance())
        shell->OnMainMenuExit();
    else
        engine::Log::Warning("merge scene: no shell to leave the game for");
}

}  // namespace

MergePanels BuildMergePanels(engine::World& world, HudControls& controls, DeadZone* deadZone,
                             engine::SceneObject* adsErrorPopUp) {
    MergePanels panels;
    engine::Transform& root =
        CreateShellCanvas(world, "MergePanels", kPanelsSortOrder).GetTransform();

    // DimmedCard fills panels.gameOver through its reference parameter, so the field is valid from
    // here on.
    engine::Transform& over = DimmedCard(root, "GameOverPanel", kGameOverCard, panels.gameOver);
    Localize(
        hud::Label(over,
                   {.name = "Title", .layout = ui::Centered({560, 90}, {0, 205}), .fontSize = 64}),
        "Common.GameOver");
    // The three value texts are kept as references because UI_GameOverPanel receives their
    // addresses below.
    engine::Text& score = TotalRow(over, "SCORE", "Common.Score", 115);
    engine::Text& best = TotalRow(over, "BEST", "Merge.Best", 55);
    engine::Text& biggest = TotalRow(over, "BIGGEST BLOCK", "Merge.BiggestBlock", -5);
    panels.continueButton = &hud::Button(over, {.name = "Continue",
                                                .layout = ui::Centered(kPanelButton, {-140, -110}),
                                                .color = ShellStyle::kAccentAlt,
                                                .label = engine::Tr("Merge.Continue"),
                                                .fontSize = 30,
                                                .caption = engine::Tr("Merge.Continue.Caption"),
                                                .captionSize = 24});
    Localize(*panels.continueButton, "Merge.Continue", "Merge.Continue.Caption");
    panels.restart = &hud::Button(over, {.name = "Restart",
                                         .layout = ui::Centered(kPanelButton, {140, -110}),
                                         .color = ShellStyle::kAccent,
                                         .label = engine::Tr("Common.Restart"),
                                         .fontSize = 30,
                                         .caption = engine::Tr("Merge.NewGame"),
                                         .captionSize = 24});
    Localize(*panels.restart, "Common.Restart", "Merge.NewGame");
    // Created without a label; its text comes from the Localize call that follows.
    panels.mainMenu = &hud::Button(over, {.name = "Game Over Main Menu",
                                          .layout = ui::Centered(kLeaveButton, {0, -215}),
                                          .color = ShellStyle::kTrack,
                                          .fontSize = 28});
    Localize(*panels.mainMenu, "Common.MainMenu");
    panels.restart->Owner().AddComponent<UI_PopUpAnimator>(kAppear);
    // Hidden separately from the panel, so opening the panel alone does not bring the button up.
    // UI_GameOverPanel gets this object as buttonRestart and has to activate it.
    panels.restart->Owner().SetActive(false);
    panels.gameOver->SetActive(false);
    panels.gameOver->AddComponent<UI_GameOverPanel>(
        UI_GameOverPanel::Views{.scoreGameOverText = &score,
                                .highScoreText = &best,
                                .maxBlockText = &biggest,
                                .buttonRestart = &panels.restart->Owner()});
    // Nothing merges or scores behind the totals once they are up.
    panels.gameOver->AddComponent<GamePauseHold>();
    // A second component on the same object: UI_GameOverPanel holds the totals and the restart
    // button, while this one has the dead zone and the ad error pop-up and answers Continue.
    auto* settings = panels.gameOver->AddComponent<GameOverPanel>(deadZone, adsErrorPopUp);
    const engine::Ref<GameOverPanel> overSettings(settings);
    // Captured by value in the callbacks below and in the pause check. The local `panels` is gone
    // once this function returns, so the callbacks must not capture it by reference.
    const engine::Ref<engine::SceneObject> overPanel(panels.gameOver);
    // Another go costs a rewarded ad; the panel clears the zone once it was watched.
    controls.Bind(*panels.continueButton, [overSettings] {
        if (overSettings) overSettings->OnClickContinue();
    });
    // The panel closes before the shell is asked to restart, which ends its hold on game time
    // first. Keep that order.
    controls.Bind(*panels.restart, [overPanel] {
        if (overPanel) overPanel->SetActive(false);
        Restart();
    });
    // One callback serves both the main menu button and Escape, so the two ways out cannot drift
    // apart.
    const auto leave = [overPanel] {
        // Game time runs again before the shell leaves the scene.
        if (overPanel) overPanel->SetActive(false);
        Leave();
    };
    controls.Bind(*panels.mainMenu, leave);
    // Escape takes the way out that loses nothing: the run is over and leaving keeps it.
    panels.gameOver->AddComponent<BackHandler>(BackHandler::Kind::Panel, leave);

    // Built last because canPause needs the handle to the game-over panel. It answers false only
    // while that panel exists and is active; if the panel is gone, pausing is allowed.
    panels.pause =
        BuildPauseMenu(world, root,
                       {.canPause = [overPanel] { return !(overPanel && overPanel->ActiveSelf()); },
                        .runUnderWay =
                            [] {
                                // Looked up at each call rather than captured, so a missing
                                // progress object simply counts as no run. A run counts from the
                                // first point: a score of 0 gives false, 1 gives true.
                                const GameProgress* progress = GameProgress::Agent();
                                return progress && progress->Score() > 0;
                            }});
    return panels;
}

}  // namespace scenes
