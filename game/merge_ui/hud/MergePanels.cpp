#include "game/merge_ui/hud/MergePanels.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilders.h"
#include "game/merge/DeadZone.h"
#include "game/merge_ui/GameOverPanel.h"
#include "game/merge_ui/UI_GameOverPanel.h"
#include "game/merge_ui/UI_PopUpAnimator.h"
#include "game/merge_ui/hud/HudControls.h"
#include "game/merge_ui/hud/HudWidgets.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/GameLogic.h"
#include "game/shell/PausePanel.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"

namespace scenes {
namespace {

namespace ui = engine::ui;
using engine::Vec2;

constexpr int kPanelsSortOrder = 5;  // above the HUD, below the shell's canvases
constexpr Vec2 kGameOverCard{600, 480};
constexpr Vec2 kPauseCard{500, 440};
constexpr Vec2 kPanelButton{250, 86};
constexpr float kRowLabelX = -130;  // canvas units from the card's centre
constexpr float kRowValueX = 130;

// Zooms in each time it opens and stays.
const UI_PopUpAnimator::Settings kAppear{.zoomOut = false, .punch = false};

engine::Transform& DimmedCard(engine::Transform& root, const char* name, Vec2 cardSize,
                              engine::SceneObject*& panel) {
    // The dim layer takes every press, so the board below cannot be played through it.
    engine::Image& dim =
        ui::CreateImage(root, {.name = name, .layout = ui::Stretch(), .color = ShellStyle::kDim});
    panel = &dim.Owner();
    engine::Image& card = CreateShellCard(dim.Owner().GetTransform(), ui::Centered(cardSize));
    card.Owner().AddComponent<UI_PopUpAnimator>(kAppear);
    return card.Owner().GetTransform();
}

engine::Text& TotalRow(engine::Transform& card, const char* label, float y) {
    hud::Label(card, {.name = std::string(label) + " Label",
                      .layout = ui::Centered({260, 52}, {kRowLabelX, y}),
                      .text = label,
                      .fontSize = 28,
                      .color = ShellStyle::kTextMuted,
                      .alignment = engine::TextAlignment::MiddleLeft});
    return hud::Label(card, {.name = std::string(label) + " Value",
                             .layout = ui::Centered({260, 52}, {kRowValueX, y}),
                             .text = "0",
                             .fontSize = 40,
                             .alignment = engine::TextAlignment::MiddleRight});
}

void Restart() {
    if (GameLogic* shell = GameLogic::Instance())
        shell->OnClickRestartGame();
    else
        engine::Log::Warning("merge scene: no shell to restart the game");
}

}  // namespace

MergePanels BuildMergePanels(engine::World& world, HudControls& controls, DeadZone* deadZone,
                             engine::SceneObject* adsErrorPopUp) {
    MergePanels panels;
    engine::Transform& root =
        CreateShellCanvas(world, "MergePanels", kPanelsSortOrder).GetTransform();

    engine::Transform& over = DimmedCard(root, "GameOverPanel", kGameOverCard, panels.gameOver);
    hud::Label(over, {.name = "Title",
                      .layout = ui::Centered({560, 90}, {0, 170}),
                      .text = "GAME OVER",
                      .fontSize = 64});
    engine::Text& score = TotalRow(over, "SCORE", 80);
    engine::Text& best = TotalRow(over, "BEST", 20);
    engine::Text& biggest = TotalRow(over, "BIGGEST BLOCK", -40);
    panels.continueButton = &hud::Button(over, {.name = "Continue",
                                                .layout = ui::Centered(kPanelButton, {-140, -160}),
                                                .color = ShellStyle::kAccentAlt,
                                                .label = "CONTINUE",
                                                .fontSize = 30,
                                                .caption = "CLEAR THE ZONE"});
    panels.restart = &hud::Button(over, {.name = "Restart",
                                         .layout = ui::Centered(kPanelButton, {140, -160}),
                                         .color = ShellStyle::kAccent,
                                         .label = "RESTART",
                                         .fontSize = 30,
                                         .caption = "A NEW GAME"});
    panels.restart->Owner().AddComponent<UI_PopUpAnimator>(kAppear);
    panels.restart->Owner().SetActive(false);
    panels.gameOver->SetActive(false);
    panels.gameOver->AddComponent<UI_GameOverPanel>(
        UI_GameOverPanel::Views{.scoreGameOverText = &score,
                                .highScoreText = &best,
                                .maxBlockText = &biggest,
                                .buttonRestart = &panels.restart->Owner()});
    auto* settings = panels.gameOver->AddComponent<GameOverPanel>(deadZone, adsErrorPopUp);
    const engine::Ref<GameOverPanel> overSettings(settings);
    const engine::Ref<engine::SceneObject> overPanel(panels.gameOver);
    controls.Bind(*panels.continueButton, [overSettings, overPanel] {
        if (DeadZone* zone = overSettings ? overSettings->GetDeadZone() : nullptr)
            zone->ClearZone();
        if (overPanel) overPanel->SetActive(false);
    });
    controls.Bind(*panels.restart, [] { Restart(); });

    engine::Transform& pause = DimmedCard(root, "PausePanel", kPauseCard, panels.pause);
    hud::Label(pause, {.name = "Title",
                       .layout = ui::Centered({460, 90}, {0, 150}),
                       .text = "PAUSED",
                       .fontSize = 64});
    panels.resume = &hud::Button(pause, {.name = "Resume",
                                         .layout = ui::Centered({300, 86}, {0, 40}),
                                         .color = ShellStyle::kAccentAlt,
                                         .label = "RESUME",
                                         .fontSize = 34});
    engine::SceneObject& actions = world.CreateObject("PauseActions", &pause);
    actions.AddComponent<engine::RectTransform>()->SetLayout(ui::Centered({300, 180}, {0, -122}));
    engine::Button& restart =
        hud::Button(actions.GetTransform(), {.name = "Pause Restart",
                                             .layout = ui::Pinned({0.5f, 1}, {300, 78}),
                                             .color = ShellStyle::kAccent,
                                             .label = "RESTART",
                                             .fontSize = 30});
    engine::Button& leave =
        hud::Button(actions.GetTransform(), {.name = "Main Menu",
                                             .layout = ui::Pinned({0.5f, 0}, {300, 78}),
                                             .color = ShellStyle::kTrack,
                                             .label = "MAIN MENU",
                                             .fontSize = 30});
    actions.AddComponent<UI_PopUpAnimator>(kAppear);
    actions.SetActive(false);
    panels.pause->SetActive(false);
    panels.pauseComponent = panels.pause->AddComponent<PausePanel>(&actions);

    const engine::Ref<engine::SceneObject> pausePanel(panels.pause);
    const auto close = [pausePanel] {
        if (pausePanel) pausePanel->SetActive(false);
    };
    controls.Bind(*panels.resume, close);
    // Game time runs again before the shell reloads or leaves the scene.
    controls.Bind(restart, [close] {
        close();
        Restart();
    });
    controls.Bind(leave, [close] {
        close();
        if (GameLogic* shell = GameLogic::Instance())
            shell->OnMainMenuExit();
        else
            engine::Log::Warning("merge scene: no shell to leave the game for");
    });
    return panels;
}

}  // namespace scenes
