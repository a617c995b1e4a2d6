/*
 * Builds the main menu's canvas and turns its presses into requests to the rest of the shell.
 * BuildMainMenu draws the backdrop and title lines, adds the MainMenu component and has Build lay
 * out a button per available game, then the quit button and, beside it, the game-services buttons
 * that have listeners. Game presses go to GameLogic, which decides whether to load; services
 * presses are only raised as events; the quit button and the back handler ask the same question.
 * Button labels are bound through Localize, so they follow a language change.
 */
#include "game/shell/MainMenu.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/BackHandler.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/ConfirmDialog.h"
#include "game/shell/GameLogic.h"
#include "game/shell/HudLayout.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"

namespace ui = engine::ui;

namespace {
constexpr engine::Vec2 kButtonSize{520, 124};  // canvas units
constexpr float kButtonSpacing = 140;          // canvas units between button centres
constexpr float kButtonsCentreY = -50;         // canvas units below the middle
constexpr engine::Vec2 kQuitSize{300, 84};     // canvas units
// The game-services buttons beside a narrower quit button, all on one row of the portrait
// canvas.
constexpr engine::Vec2 kServicesSize{252, 84};  // canvas units
// The full row is 252 + 10 + 150 + 10 + 252 = 674 units, within the 688 that the safe margins
// leave of a 720-unit portrait canvas.
constexpr float kNarrowQuitWidth = 150;         // canvas units
constexpr float kServicesGap = 10;              // canvas units between the row's buttons
// The title lines fit a portrait canvas inside the safe margins.
constexpr float kTitleWidth = HudLayout::kShortSide - 2 * HudLayout::kSafeMargin;
// Negative, and subtracted in Build, so it lifts the quit button 10 units above the next regular
// button position.
constexpr float kQuitGap = -10;  // canvas units: the quit button sits closer

// Faint numbered blocks behind the title: what the merge game is about.
struct BackdropBlock {
    const char* number;
    engine::Vec2 anchor;
    float size;  // canvas units
    float alpha;
};
// Both anchors of a block are this one point, a fraction of the canvas, so the blocks spread with
// the window's shape while their sizes stay fixed.
constexpr BackdropBlock kBackdrop[] = {
    {"2", {0.08f, 0.80f}, 120, 0.16f},  {"8", {0.90f, 0.84f}, 150, 0.14f},
    {"32", {0.14f, 0.22f}, 170, 0.12f}, {"512", {0.87f, 0.26f}, 190, 0.12f},
    {"4", {0.27f, 0.55f}, 90, 0.10f},   {"64", {0.74f, 0.58f}, 110, 0.10f},
};

void BuildBackdrop(engine::Transform& root) {
    const engine::Color tints[] = {ShellStyle::kAccent, ShellStyle::kAccentAlt,
                                   ShellStyle::kAccentSoft};
    int i = 0;
    for (const BackdropBlock& b : kBackdrop) {
        // The three tints repeat in table order: "2", "8" and "32" take one each, and "512" starts
        // again with the first.
        engine::Color c = tints[i++ % 3];
        c.a = b.alpha;
        auto& block = ui::CreateImage(root, {.name = "Backdrop",
                                             .layout = {.anchorMin = b.anchor,
                                                        .anchorMax = b.anchor,
                                                        .sizeDelta = {b.size, b.size}},
                                             .color = c,
                                             .sprite = "rounded",
                                             .raycastTarget = false});
        // The number scales with its block and is a little stronger than it: the 120-unit block
        // gets a font size of 50.4 and alpha 0.16 * 1.6 = 0.256.
        ui::CreateText(block.Owner().GetTransform(), {.name = "Number",
                                                      .layout = ui::Stretch(),
                                                      .text = b.number,
                                                      .fontSize = b.size * 0.42f,
                                                      .color = {1, 1, 1, b.alpha * 1.6f}});
    }
}
}  // namespace

// Labels and captions are localization terms, not text to display. A build index must be above 0,
// because GameLogic::LoadGame refuses anything lower.
std::vector<MainMenuGame> DefaultMenuGames() {
    return {
        {.label = "Menu.Merge",
         .caption = "Menu.Merge.Caption",
         .buildIndex = 1,
         .color = ShellStyle::kAccent},
        {.label = "Menu.Bricks",
         .caption = "Menu.Bricks.Caption",
         .buildIndex = 2,
         .color = ShellStyle::kAccentAlt,
         .onlyIfInBuildList = true},
    };
}

void MainMenu::Build(const std::vector<MainMenuGame>& games) {
    // Points into `games`, so it is good only during this call; what the click handlers need later
    // is copied out.
    std::vector<const MainMenuGame*> shown;
    for (const MainMenuGame& game : games)
        if (!game.onlyIfInBuildList || GetWorld().BuildListEntry(game.buildIndex))
            shown.push_back(&game);

    engine::Transform& root = GetTransform();
    const float count = static_cast<float>(shown.size());
    // Centres the column on kButtonsCentreY whatever the number of games. Two games give top = -50
    // + 70 = 20, so the buttons sit at 20 and -120; a single one sits at -50.
    const float top = kButtonsCentreY + kButtonSpacing * 0.5f * (count - 1);
    for (size_t i = 0; i < shown.size(); ++i) {
        const MainMenuGame& game = *shown[i];
        const float y = top - kButtonSpacing * static_cast<float>(i);
        engine::Button& button =
            CreateShellButton(root, {.name = "Game " + engine::FormatInt(game.buildIndex),
                                     .layout = ui::Centered(kButtonSize, {0, y}),
                                     .color = game.color,
                                     .label = engine::Tr(game.label),
                                     .fontSize = 46,
                                     .caption = engine::Tr(game.caption),
                                     .captionSize = 24});
        // The texts passed at creation are fixed strings; this binding is what renews them when
        // the language changes.
        Localize(button, game.label, game.caption);
        const int index = game.buildIndex;
        // GameLogic is looked up at the press, so it need not exist while the menu is built. A
        // press outside the main-menu state is refused by LoadGame, which covers a second press
        // during loading.
        _clicks.push_back(button.onClick.Subscribe([index] {
            if (GameLogic* logic = GameLogic::Instance()) logic->LoadGame(index);
        }));
        _buttons.push_back(&button);
        _shown.push_back(index);
    }

    // One spacing below the last game button, less the gap: with two games 20 - 280 + 10 = -250.
    const float quitY = top - kButtonSpacing * count - kQuitGap;
    _quit = &CreateShellButton(root, {.name = "Quit",
                                      .layout = ui::Centered(kQuitSize, {0, quitY}),
                                      .color = ShellStyle::kTrack,
                                      .fontSize = 34});
    Localize(*_quit, "Menu.Quit");
    _clicks.push_back(_quit->onClick.Subscribe([this] { AskToQuit(); }));
    BuildServicesButtons(quitY);
    Owner().AddComponent<BackHandler>(BackHandler::Kind::Screen, [this] { AskToQuit(); });
}

void MainMenu::BuildServicesButtons(float y) {
    // Listeners are checked only here, while the menu is being built, so a service has to
    // subscribe before BuildMainMenu runs or its button is not created.
    const bool leaderboards = LeaderboardsClickedEvent.HasListeners();
    const bool achievements = AchievementsClickedEvent.HasListeners();
    if (!leaderboards && !achievements) return;
    // The quit button narrows to make room on its row.
    if (auto* rect = _quit->Owner().GetComponent<engine::RectTransform>())
        rect->SetSizeDelta({kNarrowQuitWidth, kQuitSize.y});
    // Distance from the quit button's centre to a services button's centre: (150 + 252) / 2 + 10 =
    // 211. Leaderboards go left and achievements right, and each keeps its side when the other is
    // absent.
    const float x = (kNarrowQuitWidth + kServicesSize.x) * 0.5f + kServicesGap;
    auto add = [&](const char* name, const char* term, float offset, engine::Event<>& event) {
        engine::Button& button =
            CreateShellButton(GetTransform(), {.name = name,
                                               .layout = ui::Centered(kServicesSize, {offset, y}),
                                               .color = ShellStyle::kAccentSoft,
                                               .fontSize = 24});
        Localize(button, term);
        // The event is held by reference and must outlive this subscription.
        _clicks.push_back(button.onClick.Subscribe([&event] { event.Raise(); }));
        return &button;
    };
    if (leaderboards)
        _leaderboards = add("Leaderboards Button", "GameServices.LeaderboardsButton", -x,
                            LeaderboardsClickedEvent);
    if (achievements)
        _achievements = add("Achievements Button", "GameServices.AchievementsButton", x,
                            AchievementsClickedEvent);
}

void MainMenu::AskToQuit() {
    engine::World& world = GetWorld();
    // The question's texts are translated each time it is asked. The answer captures the world
    // rather than the menu, so quitting does not go through this component.
    ShowConfirm(world, {.question = engine::Tr("Menu.QuitQuestion"),
                        .yes = engine::Tr("Menu.Quit"),
                        .no = engine::Tr("Common.Cancel"),
                        .onYes = [&world] { world.RequestQuit(); }});
}

engine::Button* MainMenu::ButtonFor(int buildIndex) const {
    // Build appends to _shown and _buttons together, so one position serves both lists. A game
    // that was left out of the menu yields null.
    for (size_t i = 0; i < _shown.size(); ++i)
        if (_shown[i] == buildIndex) return _buttons[i];
    return nullptr;
}

MainMenu& BuildMainMenu(engine::World& world, const std::vector<MainMenuGame>& games) {
    engine::Canvas& canvas = CreateShellCanvas(world, "MainMenu", ShellStyle::kMenuSortOrder);
    engine::SceneObject& object = canvas.Owner();
    engine::Transform& root = object.GetTransform();
    ui::CreateImage(
        root, {.name = "Background", .layout = ui::Stretch(), .color = ShellStyle::kBackground});
    // Built after the background and before the title lines, which places the blocks between the
    // two.
    BuildBackdrop(root);

    auto& title =
        ui::CreateText(root, {.name = "Title",
                              .layout = ui::Pinned({0.5f, 1}, {kTitleWidth, 150}, {0, -70}),
                              .text = "ZENTAK",
                              .fontSize = 124,
                              .color = ShellStyle::kTextLight});
    title.SetShadow({.enabled = true, .color = ShellStyle::kShadow, .offset = {0, -6}});
    Localize(ui::CreateText(root, {.name = "Tagline",
                                   .layout = ui::Pinned({0.5f, 1}, {kTitleWidth, 48}, {0, -222}),
                                   .fontSize = 34,
                                   .color = ShellStyle::kTextMuted}),
             "Menu.Tagline");
    // In the top-right corner: on a short window the bottom row reaches the right edge.
    ui::CreateText(root, {.name = "Version",
                          .layout = ui::Pinned({1, 1}, {160, 40}, {-24, -HudLayout::kSafeMargin}),
                          .text = "v" + engine::Application::Version(),
                          .fontSize = HudLayout::kMinFontSize,
                          .color = ShellStyle::kTextMuted,
                          .alignment = engine::TextAlignment::UpperRight});

    auto* menu = object.AddComponent<MainMenu>();
    menu->Build(games);
    // The menu is handed over hidden, so it does not show during the boot; GameLogic activates its
    // main canvas when initialization ends.
    object.SetActive(false);
    return *menu;
}
