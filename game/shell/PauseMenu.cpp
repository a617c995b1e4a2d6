/*
 * Builds the shared pause panel and wires its buttons and back handling. Opening and closing only
 * switch the panel's active state; the components on it do the rest: PausePanel holds game time
 * and reveals the lower two buttons late, and PauseMenuState selects Resume and keeps the click
 * subscriptions. Handlers carry a copy of the view pointers. Restart and Main Menu close the panel
 * first, which lets game time run, and then call the shell.
 */
#include "game/shell/PauseMenu.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/BackHandler.h"
#include "game/shell/ConfirmDialog.h"
#include "game/shell/GameLogic.h"
#include "game/shell/HudLayout.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/PausePanel.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"

namespace ui = engine::ui;
using engine::Vec2;

namespace {
constexpr Vec2 kCardSize{500, 460};  // canvas units
// Two of these, pinned to the top and bottom of the 180-unit "PauseActions" box, leave a gap of
// 180 - 2 * 78 = 24 units.
constexpr Vec2 kActionSize{300, 78};

// The panel's button bindings, and the keyboard's start on RESUME when it opens.
class PauseMenuState : public engine::Component {
public:
    // Kept on the panel so that the handlers last as long as it does. CreatePauseButton adds its
    // own here too.
    std::vector<engine::Subscription> bindings;
    engine::Ref<engine::SceneObject> resume;

protected:
    void OnBecameActive() override {
        // Runs at each opening, so the selection returns to Resume whichever button was used last.
        if (engine::EventSystem* events = engine::EventSystem::Current())
            events->SetSelected(resume.Get());
    }
};

// Without a GameLogic, as when a game scene runs on its own, the press only logs a warning.
void RestartGame() {
    if (GameLogic* shell = GameLogic::Instance())
        shell->OnClickRestartGame();
    else
        engine::Log::Warning("pause menu: no shell to restart the game");
}

void LeaveGame() {
    if (GameLogic* shell = GameLogic::Instance())
        shell->OnMainMenuExit();
    else
        engine::Log::Warning("pause menu: no shell to leave the game for");
}
}  // namespace

bool PauseMenuViews::IsOpen() const {
    // Default-made views have a null panel: they count as closed, and Open and Close do nothing.
    return panel && panel->ActiveSelf();
}

void PauseMenuViews::Open() const {
    if (panel) panel->SetActive(true);
}

void PauseMenuViews::Close() const {
    if (panel) panel->SetActive(false);
}

PauseMenuViews BuildPauseMenu(engine::World& world, engine::Transform& parent,
                              const PauseMenuDef& def) {
    // These are plain pointers to objects under `parent`, so they hold only while those objects
    // exist.
    PauseMenuViews views;
    // The dim layer takes every press, so the game below cannot be played through it.
    auto& dim = ui::CreateImage(
        parent, {.name = "PausePanel", .layout = ui::Stretch(), .color = ShellStyle::kDim});
    views.panel = &dim.Owner();
    engine::Transform& card =
        CreateShellCard(dim.Owner().GetTransform(), ui::Centered(kCardSize)).Owner().GetTransform();
    Localize(ui::CreateText(card, {.name = "Title",
                                   .layout = ui::Centered({460, 90}, {0, 160}),
                                   .fontSize = 64,
                                   .color = ShellStyle::kTextLight}),
             "Pause.Title");
    views.resume = &CreateShellButton(card, {.name = "Resume",
                                             .layout = ui::Centered({300, 86}, {0, 50}),
                                             .color = ShellStyle::kAccentAlt,
                                             .fontSize = 34});
    Localize(*views.resume, "Pause.Resume");
    // Restart and Main Menu share this parent so that PausePanel can show or hide both by
    // switching one object. That keeps a hasty press after opening from landing on either.
    engine::SceneObject& actions = world.CreateObject("PauseActions", &card);
    actions.AddComponent<engine::RectTransform>()->SetLayout(ui::Centered({300, 180}, {0, -122}));
    views.restart =
        &CreateShellButton(actions.GetTransform(), {.name = "Pause Restart",
                                                    .layout = ui::Pinned({0.5f, 1}, kActionSize),
                                                    .color = ShellStyle::kAccent,
                                                    .fontSize = 30});
    Localize(*views.restart, "Common.Restart");
    views.mainMenu =
        &CreateShellButton(actions.GetTransform(), {.name = "Main Menu",
                                                    .layout = ui::Pinned({0.5f, 0}, kActionSize),
                                                    .color = ShellStyle::kTrack,
                                                    .fontSize = 30});
    Localize(*views.mainMenu, "Common.MainMenu");
    // Hidden here because PausePanel hides the pair only on closing, and the first opening has no
    // closing before it.
    actions.SetActive(false);
    // Hidden before PausePanel is added, so that its hold on game time waits for the first
    // opening.
    views.panel->SetActive(false);
    views.component = views.panel->AddComponent<PausePanel>(&actions);
    auto* state = views.panel->AddComponent<PauseMenuState>();
    state->resume = &views.resume->Owner();

    // Copied once every pointer is set. Handlers capture this copy by value, as the local `views`
    // is gone by the time a click arrives.
    const PauseMenuViews menu = views;
    state->bindings.push_back(views.resume->onClick.Subscribe([menu] { menu.Close(); }));
    // Game time runs again before the shell reloads or leaves the scene.
    state->bindings.push_back(views.restart->onClick.Subscribe([menu, def, &world] {
        // An unset runUnderWay counts as no run, and the restart goes ahead at once. When it does
        // ask, the panel is closed only in onYes, so cancelling leads back to the pause menu with
        // time still held.
        if (def.runUnderWay && def.runUnderWay()) {
            ShowConfirm(world, {.question = engine::Tr("Pause.RestartQuestion"),
                                .yes = engine::Tr("Common.Restart"),
                                .no = engine::Tr("Common.Cancel"),
                                .onYes = [menu] {
                                    menu.Close();
                                    RestartGame();
                                }});
            return;
        }
        menu.Close();
        RestartGame();
    }));
    // Leaving asks no question, even with a run under way.
    state->bindings.push_back(views.mainMenu->onClick.Subscribe([menu] {
        menu.Close();
        LeaveGame();
    }));

    views.panel->AddComponent<BackHandler>(BackHandler::Kind::Panel, [menu] { menu.Close(); });
    const auto pause = [menu, canPause = def.canPause] {
        // An unset canPause means the game can be paused at any time. The IsOpen test makes
        // repeated requests harmless.
        if (!menu.IsOpen() && (!canPause || canPause())) menu.Open();
    };
    // Placed on the parent because the panel is inactive whenever there is a pause to ask for. The
    // same action is passed twice, so both triggers obey the same conditions.
    parent.Owner().AddComponent<BackHandler>(BackHandler::Kind::Screen, pause, pause);
    return views;
}

engine::Button& CreatePauseButton(engine::Transform& parent, const PauseMenuViews& menu) {
    engine::Button& button = CreateShellButton(
        parent,
        {.name = "Pause Button",
         .layout = ui::Pinned({1, 1}, HudLayout::kPauseButtonSize, HudLayout::kPauseButtonOffset),
         .color = ShellStyle::kTrack,
         .fontSize = 26});
    Localize(button, "Pause.Button");
    // The subscription goes to the panel's state object, so the button opens the menu for as long
    // as the panel exists. Views without a panel give a button that does nothing.
    auto* state = menu.panel ? menu.panel->GetComponent<PauseMenuState>() : nullptr;
    if (state) state->bindings.push_back(button.onClick.Subscribe([menu] { menu.Open(); }));
    return button;
}
