#include "game/shell/MainMenu.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/BackHandler.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/ConfirmDialog.h"
#include "game/shell/GameLogic.h"
#include "game/shell/HudLayout.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"

namespace ui = engine::ui;

namespace {
constexpr engine::Vec2 kButtonSize{520, 124};  // canvas units
constexpr float kButtonSpacing = 150;          // canvas units between button centres
constexpr float kButtonsCentreY = -80;         // canvas units below the middle
constexpr engine::Vec2 kQuitSize{300, 84};     // canvas units
// The title lines fit a portrait canvas inside the safe margins.
constexpr float kTitleWidth = HudLayout::kShortSide - 2 * HudLayout::kSafeMargin;
constexpr float kQuitGap = -10;  // canvas units: the quit button sits closer

// Faint numbered blocks behind the title: what the merge game is about.
struct BackdropBlock {
    const char* number;
    engine::Vec2 anchor;
    float size;  // canvas units
    float alpha;
};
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
        engine::Color c = tints[i++ % 3];
        c.a = b.alpha;
        auto& block = ui::CreateImage(root, {.name = "Backdrop",
                                             .layout = {.anchorMin = b.anchor,
                                                        .anchorMax = b.anchor,
                                                        .sizeDelta = {b.size, b.size}},
                                             .color = c,
                                             .sprite = "rounded",
                                             .raycastTarget = false});
        ui::CreateText(block.Owner().GetTransform(), {.name = "Number",
                                                      .layout = ui::Stretch(),
                                                      .text = b.number,
                                                      .fontSize = b.size * 0.42f,
                                                      .color = {1, 1, 1, b.alpha * 1.6f}});
    }
}
}  // namespace

std::vector<MainMenuGame> DefaultMenuGames() {
    return {
        {.label = "ZENTAK",
         .caption = "Merge the numbers",
         .buildIndex = 1,
         .color = ShellStyle::kAccent},
        {.label = "BRICKS BREAKER",
         .caption = "Break the bricks",
         .buildIndex = 2,
         .color = ShellStyle::kAccentAlt,
         .onlyIfInBuildList = true},
    };
}

void MainMenu::Build(const std::vector<MainMenuGame>& games) {
    std::vector<const MainMenuGame*> shown;
    for (const MainMenuGame& game : games)
        if (!game.onlyIfInBuildList || GetWorld().BuildListEntry(game.buildIndex))
            shown.push_back(&game);

    engine::Transform& root = GetTransform();
    const float count = static_cast<float>(shown.size());
    const float top = kButtonsCentreY + kButtonSpacing * 0.5f * (count - 1);
    for (size_t i = 0; i < shown.size(); ++i) {
        const MainMenuGame& game = *shown[i];
        const float y = top - kButtonSpacing * static_cast<float>(i);
        engine::Button& button =
            CreateShellButton(root, {.name = "Game " + engine::FormatInt(game.buildIndex),
                                     .layout = ui::Centered(kButtonSize, {0, y}),
                                     .color = game.color,
                                     .label = game.label,
                                     .fontSize = 46,
                                     .caption = game.caption,
                                     .captionSize = 24});
        const int index = game.buildIndex;
        _clicks.push_back(button.onClick.Subscribe([index] {
            if (GameLogic* logic = GameLogic::Instance()) logic->LoadGame(index);
        }));
        _buttons.push_back(&button);
        _shown.push_back(index);
    }

    const float quitY = top - kButtonSpacing * count - kQuitGap;
    _quit = &CreateShellButton(root, {.name = "Quit",
                                      .layout = ui::Centered(kQuitSize, {0, quitY}),
                                      .color = ShellStyle::kTrack,
                                      .label = "QUIT",
                                      .fontSize = 34});
    _clicks.push_back(_quit->onClick.Subscribe([this] { AskToQuit(); }));
    Owner().AddComponent<BackHandler>(BackHandler::Kind::Screen, [this] { AskToQuit(); });
}

void MainMenu::AskToQuit() {
    engine::World& world = GetWorld();
    ShowConfirm(world,
                {.question = "Quit Zentak?", .yes = "QUIT", .no = "CANCEL", .onYes = [&world] {
                     world.RequestQuit();
                 }});
}

engine::Button* MainMenu::ButtonFor(int buildIndex) const {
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
    BuildBackdrop(root);

    auto& title =
        ui::CreateText(root, {.name = "Title",
                              .layout = ui::Pinned({0.5f, 1}, {kTitleWidth, 150}, {0, -70}),
                              .text = "ZENTAK",
                              .fontSize = 124,
                              .color = ShellStyle::kTextLight});
    title.SetShadow({.enabled = true, .color = ShellStyle::kShadow, .offset = {0, -6}});
    ui::CreateText(root, {.name = "Tagline",
                          .layout = ui::Pinned({0.5f, 1}, {kTitleWidth, 48}, {0, -222}),
                          .text = "Choose a game",
                          .fontSize = 34,
                          .color = ShellStyle::kTextMuted});
    ui::CreateText(root, {.name = "Version",
                          .layout = ui::Pinned({1, 0}, {160, 40}, {-24, 16}),
                          .text = "v" + engine::Application::Version(),
                          .fontSize = HudLayout::kMinFontSize,
                          .color = ShellStyle::kTextMuted,
                          .alignment = engine::TextAlignment::LowerRight});

    auto* menu = object.AddComponent<MainMenu>();
    menu->Build(games);
    object.SetActive(false);
    return *menu;
}
