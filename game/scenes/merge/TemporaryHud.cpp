/*
 * Builds a plain HUD for the merge scene and keeps its status line current. BuildTemporaryHud
 * creates the canvas, the text, the buttons and a hidden game-over panel, and puts a TemporaryHud
 * component on the canvas object. That component holds the click subscriptions made through Bind
 * and rewrites the line in OnUpdate from the progress record and the dead zone.
 */
#include "game/scenes/merge/TemporaryHud.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/merge/BoardProgress.h"
#include "game/merge/ButtonClickAnalyticEventSender.h"
#include "game/merge/DeadZone.h"
#include "game/merge/Skin.h"
#include "game/merge/SkinManager.h"
#include "game/merge/Spawner.h"

namespace scenes {
namespace {

constexpr const char* kPlacement = "hud";

// Gives the buttons one size and look, and attaches the click analytics sender with the same
// placement, so a button made here needs no reporting code of its own.
engine::Button& HudButton(engine::Transform& parent, const char* name, const char* label, engine::Vec2 anchor,
                          engine::Vec2 offset) {
    engine::Button& button = engine::ui::CreateButton(
        parent, {.name = name,
                 .layout = engine::ui::Pinned(anchor, {200, 72}, offset),
                 .color = {1, 1, 1, 0.85f},
                 .label = label,
                 .fontSize = 28});
    button.Owner().AddComponent<ButtonClickAnalyticEventSender>(kPlacement);
    return button;
}

}  // namespace

TemporaryHud::TemporaryHud(engine::Text* text, BoardProgress* progress, DeadZone* deadZone)
    : _text(text), _progress(progress), _deadZone(deadZone) {}

// Stores what Subscribe returns, so the subscription is held for as long as this component exists.
void TemporaryHud::Bind(engine::Button& button, std::function<void()> action) {
    _bindings.push_back(button.onClick.Subscribe(std::move(action)));
}

void TemporaryHud::OnUpdate() {
    engine::Text* text = _text.Get();
    const BoardProgress* progress = _progress.Get();
    // Text and progress are both required; the dead zone is optional and only adds the alarm part
    // below.
    if (!text || !progress) return;
    const GameDataZentak& record = progress->ProgressData();
    std::string line = "SCORE " + engine::FormatGrouped(record.Score) + "   BEST BLOCK " +
                       engine::FormatInt(Skin::Numbers()[static_cast<size_t>(record.MaxFoundBlockIndex)]) +
                       "   DYNAMITE " + engine::FormatInt(record.DynamiteCount) + "   WILDCARDS " +
                       engine::FormatInt(record.UniqueBlockCount);
    // The alarm shows only while a block is in the zone and the game is not yet over. Time left is
    // cut off at zero, so -0.02 appears as 0.0 and not as a negative number.
    if (const DeadZone* zone = _deadZone.Get(); zone && zone->HaveBlockInZone() && !zone->IsGameOver())
        line += "   ALARM " + engine::FormatFixed(std::fmax(0.0f, zone->TimeLeft()), 1);
    text->SetText(std::move(line));
}

MergeHud BuildTemporaryHud(engine::World& world, Spawner& spawner, BoardProgress& progress, DeadZone& deadZone) {
    MergeHud hud;
    engine::Canvas& canvas = engine::ui::CreateCanvas(world, {.name = "HUD"});
    engine::Transform& root = canvas.GetTransform();

    // Presses on the board land here and select it; the launcher only follows those.
    engine::Image& panel = engine::ui::CreateImage(
        root, {.name = "TouchPanel", .layout = engine::ui::Stretch(), .color = {1, 1, 1, 0}});
    // Navigation is off so that moving the focus between buttons does not land on this invisible
    // panel; a press still selects it.
    panel.Owner().AddComponent<engine::Selectable>()->SetNavigation(engine::Navigation::None);
    hud.touchPanel = &panel.Owner();

    hud.line = &engine::ui::CreateText(root, {.name = "Line",
                                               .layout = engine::ui::Pinned({0.5f, 1}, {1240, 56}, {0, -12}),
                                               .fontSize = 30,
                                               .color = {0.15f, 0.15f, 0.2f, 1}});
    auto* bindings = root.Owner().AddComponent<TemporaryHud>(hud.line, &progress, &deadZone);
    // The actions capture Refs by value instead of the function's reference parameters, so a click
    // after the spawner or dead zone is gone does nothing.
    const engine::Ref<Spawner> launcher(&spawner);
    const engine::Ref<DeadZone> zone(&deadZone);

    hud.dynamiteButton = &HudButton(root, "Dynamite", "DYNAMITE", {0, 0}, {16, 16});
    bindings->Bind(*hud.dynamiteButton, [launcher] {
        if (launcher) launcher->SetDynamiteAtStart();
    });
    hud.wildcardButton = &HudButton(root, "Wildcard", "WILDCARD", {1, 0}, {-16, 16});
    bindings->Bind(*hud.wildcardButton, [launcher] {
        if (launcher) launcher->SetUniqueBlockAtStart();
    });
    hud.skinButton = &HudButton(root, "Skin", "SKIN", {1, 1}, {-16, -80});
    bindings->Bind(*hud.skinButton, [] {
        // The manager is looked up at each click because none is passed in; without one the click
        // has no effect.
        if (SkinManager* skins = SkinManager::Instance()) skins->NextSkin();
    });

    engine::CanvasGroup& over = engine::ui::CreatePanel(root, {.name = "GameOverPanel"});
    engine::ui::CreateText(over.GetTransform(), {.name = "Title",
                                                  .layout = engine::ui::Centered({800, 120}, {0, 90}),
                                                  .text = "GAME OVER",
                                                  .fontSize = 72,
                                                  .color = {1, 1, 1, 1}});
    // The button is a child of the panel and hides with it, but its subscription is kept on the
    // canvas object, which stays active.
    hud.continueButton = &HudButton(over.GetTransform(), "Continue", "CONTINUE", {0.5f, 0.5f}, {0, -100});
    engine::GameObject* overObject = &over.Owner();
    const engine::Ref<engine::GameObject> overRef(overObject);
    // Clears the zone first and then hides the panel. The two tests are separate, so the panel
    // still closes when the dead zone no longer exists.
    bindings->Bind(*hud.continueButton, [zone, overRef] {
        if (zone) zone->ClearZone();
        if (overRef) overRef->SetActive(false);
    });
    // Starts hidden, and nothing in this function shows it later: the caller gets it in
    // hud.gameOverPanel and has to activate it when the game ends.
    overObject->SetActive(false);
    hud.gameOverPanel = overObject;
    return hud;
}

}  // namespace scenes
