#include "game/merge_ui/hud/MergeHud.h"

#include "engine/audio/scene/AudioSource.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiBuilders.h"
#include "game/merge/DeadZone.h"
#include "game/merge/Spawner.h"
#include "game/merge/fx/FXSpawner.h"
#include "game/merge/progress/GameProgress.h"
#include "game/merge_ui/AutoDisabler.h"
#include "game/merge_ui/CountdownBar.h"
#include "game/merge_ui/HideBeyondScreenComponent.h"
#include "game/merge_ui/PopUpEnabler.h"
#include "game/merge_ui/ProgressBarDrawer.h"
#include "game/merge_ui/UIHudPanel.h"
#include "game/merge_ui/UI_PopUpAnimator.h"
#include "game/merge_ui/UI_Viewer.h"
#include "game/merge_ui/hud/HudControls.h"
#include "game/merge_ui/hud/HudWidgets.h"
#include "game/merge_ui/hud/MergePanels.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"
#include "game/shell/sounds/GameSounds.h"

namespace scenes {
namespace {

namespace ui = engine::ui;
using engine::Vec2;

// Canvas units of the 1280 x 720 layout.
constexpr float kEdge = 16;  // gap to the screen's edges
constexpr Vec2 kScoreCard{300, 96};
constexpr Vec2 kDangerBar{300, 28};
constexpr Vec2 kStockButton{268, 96};
constexpr Vec2 kOfferButton{112, 96};
constexpr float kTile = 64;   // the item's tile on an arm button
constexpr float kBadge = 38;  // the count's disc on the tile
constexpr Vec2 kCornerButton{76, 76};
constexpr Vec2 kSkinButton{130, 76};
constexpr Vec2 kServicesButton{236, 60};
constexpr float kGap = 12;
constexpr float kStockPopUpY = kEdge + kStockButton.y + 14;

constexpr int kHudSortOrder = 0;        // below the shell's canvases
constexpr float kStripesSpeed = 0.35f;  // texture widths per second
constexpr float kNoticeTime = 4.0f;     // s a slid-in notice stays before it switches off

struct Stock {
    engine::Button* arm = nullptr;
    engine::Text* count = nullptr;
    engine::Button* offer = nullptr;
};

// An arm button (the item's tile with the count in stock, its name, how to use it) and the
// offer of more for a video beside it, in a bottom corner.
Stock BuildStock(engine::Transform& root, bool left, const char* name, const char* label,
                 engine::Color color, const char* mark) {
    const float side = left ? 1.0f : -1.0f;
    const Vec2 corner(left ? 0.0f : 1.0f, 0.0f);
    Stock stock;
    stock.arm =
        &hud::Button(root, {.name = name,
                            .layout = ui::Pinned(corner, kStockButton, {side * kEdge, kEdge}),
                            .color = color});
    engine::Transform& face = stock.arm->Owner().GetTransform();
    engine::Image& tile =
        hud::ItemIcon(face, "Icon", ui::Pinned({0, 0.5f}, {kTile, kTile}, {14, 3}),
                      ShellStyle::kTextLight, mark, color);
    engine::Image& badge = ui::CreateImage(
        tile.Owner().GetTransform(), {.name = "Badge",
                                      .layout = ui::Pinned({1, 1}, {kBadge, kBadge}, {16, 12}),
                                      .color = ShellStyle::kBackground,
                                      .sprite = "circle",
                                      .raycastTarget = false});
    stock.count = &hud::Label(badge.Owner().GetTransform(),
                              {.name = "Count", .layout = ui::Stretch(), .fontSize = 22});
    const float textX = 14 + kTile + 14;
    const Vec2 textSize(kStockButton.x - textX - 8, 40);
    hud::Label(face, {.name = "Title",
                      .layout = ui::Pinned({0, 0.5f}, textSize, {textX, 14}),
                      .text = label,
                      .fontSize = 28,
                      .alignment = engine::TextAlignment::MiddleLeft});
    hud::Label(face, {.name = "Caption",
                      .layout = ui::Pinned({0, 0.5f}, textSize, {textX, -20}),
                      .text = "TAP TO ARM",
                      .fontSize = 22,
                      .color = {1, 1, 1, 0.86f},
                      .alignment = engine::TextAlignment::MiddleLeft});
    stock.offer =
        &hud::Button(root, {.name = std::string(name) + " Video",
                            .layout = ui::Pinned(corner, kOfferButton,
                                                 {side * (kEdge + kStockButton.x + kGap), kEdge}),
                            .color = ShellStyle::kAccent,
                            .label = "+",
                            .fontSize = 40,
                            .caption = "VIDEO"});
    return stock;
}

// "+5" over a stock button, zooming in, shaking and zooming out by itself.
std::pair<engine::SceneObject*, engine::Text*> BuildGainPopUp(engine::Transform& root, bool left,
                                                              const char* name, engine::Color color,
                                                              const char* mark) {
    const Vec2 corner(left ? 0.0f : 1.0f, 0.0f);
    engine::Image& card = hud::Card(
        root, name,
        ui::Pinned(corner, {kStockButton.x, 84}, {(left ? 1 : -1) * kEdge, kStockPopUpY}));
    engine::Transform& t = card.Owner().GetTransform();
    hud::ItemIcon(t, "Icon", ui::Pinned({0, 0.5f}, {60, 60}, {14, 0}), color, mark,
                  ShellStyle::kTextLight);
    engine::Text& text = hud::Label(t, {.name = "Amount",
                                        .layout = ui::Stretch({86, 0}, {10, 0}),
                                        .fontSize = 46,
                                        .color = ShellStyle::kAccent,
                                        .alignment = engine::TextAlignment::MiddleLeft});
    card.Owner().SetActive(false);
    card.Owner().AddComponent<UI_PopUpAnimator>();
    return {&card.Owner(), &text};
}

// A notice that slides in from `direction`'s edge when shown and leaves by itself.
std::pair<engine::SceneObject*, engine::Text*> BuildNotice(
    engine::Transform& root, const char* name, Vec2 anchor, Vec2 size, Vec2 offset,
    const char* text, HideBeyondScreenComponent::Direction direction) {
    engine::Image& card = hud::Card(root, name, ui::Pinned(anchor, size, offset));
    engine::Text& label = hud::Label(
        card.Owner().GetTransform(),
        {.name = "Text", .layout = ui::Stretch({16, 0}, {16, 0}), .text = text, .fontSize = 26});
    card.Owner().AddComponent<HideBeyondScreenComponent>(
        HideBeyondScreenComponent::Settings{.direction = direction});
    card.Owner().AddComponent<AutoDisabler>(kNoticeTime);
    return {&card.Owner(), &label};
}

// Full while the dead-zone countdown starts, draining to the game over.
void BuildDangerBar(engine::Transform& root, const MergeProgressLinks& links) {
    hud::RegisterStripes();
    engine::Image& back = hud::Card(
        root, "DangerBar", ui::Pinned({0.5f, 1}, kDangerBar, {0, -(12 + kScoreCard.y + 8)}),
        {0.06f, 0.06f, 0.1f, 0.9f});
    engine::Transform& t = back.Owner().GetTransform();
    const float inner = kDangerBar.x - 6;
    engine::Image& mask = ui::CreateImage(t, {.name = "Fill",
                                              .layout = {.anchorMin = {0, 0},
                                                         .anchorMax = {0, 1},
                                                         .pivot = {0, 0.5f},
                                                         .anchoredPosition = {3, 0},
                                                         .sizeDelta = {inner, -6}},
                                              .color = {1, 1, 1, 0},
                                              .raycastTarget = false});
    mask.Owner().AddComponent<engine::RectMask>();
    engine::Image& stripes =
        ui::CreateImage(mask.Owner().GetTransform(), {.name = "Stripes",
                                                      .layout = {.anchorMin = {0, 0},
                                                                 .anchorMax = {0, 1},
                                                                 .pivot = {0, 0.5f},
                                                                 .sizeDelta = {inner, 0}},
                                                      .sprite = hud::kStripesSprite,
                                                      .raycastTarget = false});
    // The stripes texture is drawn clamped at its edges: a quarter of it stays in reserve.
    stripes.SetUvRect({0, 0, 1 - hud::kStripesRepeat, 1});
    hud::Label(t, {.name = "Text", .layout = ui::Stretch(), .text = "DANGER", .fontSize = 22});
    auto* drawer = back.Owner().AddComponent<ProgressBarDrawer>(&mask.Rect(), &stripes,
                                                                kStripesSpeed, hud::kStripesRepeat);
    root.Owner().AddComponent<CountdownBar>(links.deadZone, drawer, &back.Owner(),
                                            links.countdownTime);
    back.Owner().SetActive(false);
}

MergeHudViews BuildHud(engine::World& world, const MergeProgressLinks& links) {
    MergeHudViews views;
    engine::Canvas& canvas = CreateShellCanvas(world, "HUD", kHudSortOrder);
    engine::Transform& root = canvas.GetTransform();
    auto* controls = root.Owner().AddComponent<HudControls>();

    // Presses on the board land here and select it; the launcher only follows those.
    engine::Image& panel = ui::CreateImage(
        root, {.name = "TouchPanel", .layout = ui::Stretch(), .color = {1, 1, 1, 0}});
    panel.Owner().AddComponent<engine::Selectable>()->SetNavigation(engine::Navigation::None);
    views.touchPanel = &panel.Owner();

    engine::SceneObject& scoreCard =
        CreateShellCard(root, ui::Pinned({0.5f, 1}, kScoreCard, {0, -12})).Owner();
    scoreCard.SetName("ScoreCard");
    engine::Transform& score = scoreCard.GetTransform();
    hud::Label(score, {.name = "Caption",
                       .layout = ui::Pinned({0.5f, 1}, {280, 30}, {0, -12}),
                       .text = "SCORE",
                       .fontSize = 22,
                       .color = ShellStyle::kTextMuted});
    views.score = &hud::Label(score, {.name = "Score",
                                      .layout = ui::Pinned({0.5f, 0}, {290, 60}, {0, 6}),
                                      .text = "0",
                                      .fontSize = 52});
    BuildDangerBar(root, links);

    const Stock dynamite = BuildStock(root, true, "Dynamite", "DYNAMITE", hud::kDynamite, "TNT");
    const Stock wildcard = BuildStock(root, false, "Wildcard", "WILDCARD", hud::kWildcard, "*");
    views.dynamite = dynamite.arm;
    views.wildcard = wildcard.arm;
    views.dynamiteCount = dynamite.count;
    views.uniqueCount = wildcard.count;
    const engine::Ref<Spawner> launcher(links.spawner);
    controls->Bind(*dynamite.arm, [launcher] {
        if (launcher) launcher->SetDynamiteAtStart();
    });
    controls->Bind(*wildcard.arm, [launcher] {
        if (launcher) launcher->SetUniqueBlockAtStart();
    });

    views.pauseButton =
        &hud::Button(root, {.name = "Pause",
                            .layout = ui::Pinned({1, 1}, kCornerButton, {-kEdge, -12}),
                            .color = ShellStyle::kAccentSoft,
                            .label = "II",
                            .fontSize = 36});
    engine::Button& skin = hud::Button(
        root, {.name = "Skin",
               .layout = ui::Pinned({1, 1}, kSkinButton, {-(kEdge + kCornerButton.x + kGap), -12}),
               .color = ShellStyle::kAccentAlt,
               .label = "SKIN",
               .fontSize = 28});
    engine::SceneObject& services = world.CreateObject("GameServices", &root);
    services.AddComponent<engine::RectTransform>()->SetLayout(
        ui::Pinned({1, 1}, {kServicesButton.x, 2 * kServicesButton.y + kGap},
                   {-kEdge, -(12 + kCornerButton.y + kGap)}));
    engine::Button& leaderboards =
        hud::Button(services.GetTransform(), {.name = "Leaderboards",
                                              .layout = ui::Pinned({0.5f, 1}, kServicesButton),
                                              .color = ShellStyle::kTrack,
                                              .label = "LEADERBOARDS",
                                              .fontSize = 22});
    engine::Button& achievements =
        hud::Button(services.GetTransform(), {.name = "Achievements",
                                              .layout = ui::Pinned({0.5f, 0}, kServicesButton),
                                              .color = ShellStyle::kTrack,
                                              .label = "ACHIEVEMENTS",
                                              .fontSize = 22});
    services.SetActive(false);
    views.gameServicesButtons = &services;

    engine::Text& comboTitle =
        hud::Label(root, {.name = "ComboTitle",
                          .layout = ui::Pinned({1, 0.5f}, {260, 50}, {-kEdge, 78}),
                          .text = "COMBO",
                          .fontSize = 38,
                          .color = ShellStyle::kAccent});
    engine::Text& comboNumber =
        hud::Label(root, {.name = "ComboNumber",
                          .layout = ui::Pinned({1, 0.5f}, {260, 110}, {-kEdge, 0}),
                          .fontSize = 96});
    for (engine::Text* t : {&comboTitle, &comboNumber}) {
        t->Owner().SetActive(false);
        t->Owner().AddComponent<UI_PopUpAnimator>(
            UI_PopUpAnimator::Settings{.zoomOut = false, .punch = false});
    }

    const auto [dynamitePopUp, dynamiteText] =
        BuildGainPopUp(root, true, "DynamitePopUp", hud::kDynamite, "TNT");
    const auto [uniquePopUp, uniqueText] =
        BuildGainPopUp(root, false, "UniquePopUp", hud::kWildcard, "*");
    const auto [adsError, adsErrorText] =
        BuildNotice(root, "AdsErrorPopUp", {0.5f, 1}, {560, 72},
                    {0, -(12 + kScoreCard.y + 8 + kDangerBar.y + 12)},
                    "No video is available right now", HideBeyondScreenComponent::Direction::TOP);
    const auto [testPopUp, testText] =
        BuildNotice(root, "TestPopUp", {0.5f, 0}, {640, 64}, {0, kEdge + 4}, "",
                    HideBeyondScreenComponent::Direction::BOTTOM);
    (void)adsErrorText;
    views.popUps = root.Owner().AddComponent<PopUpEnabler>(
        PopUpEnabler::Views{.dynamitePopUp = dynamitePopUp,
                            .dynamitePopUpText = dynamiteText,
                            .uniquePopUp = uniquePopUp,
                            .uniquePopUpText = uniqueText,
                            .adsErrorPopUp = adsError,
                            .comboTitleText = &comboTitle,
                            .comboNumberText = &comboNumber,
                            .forTestPopUp = testPopUp,
                            .forTestPopUpText = testText});

    views.viewer = root.Owner().AddComponent<UI_Viewer>(
        UI_Viewer::Labels{.scoreText = views.score,
                          .dynamiteCountText = dynamite.count,
                          .uniqueBlockCountText = wildcard.count});
    auto* panelOffers = root.Owner().AddComponent<UIHudPanel>(&services);
    const engine::Ref<UI_Viewer> viewer(views.viewer);
    const engine::Ref<UIHudPanel> offers(panelOffers);
    controls->Bind(skin, [viewer] {
        if (viewer) viewer->NextSkin();
    });
    controls->Bind(leaderboards, [viewer] {
        if (viewer) viewer->ShowLeaderboard();
    });
    controls->Bind(achievements, [viewer] {
        if (viewer) viewer->ShowAchievements();
    });
    controls->Bind(*dynamite.offer, [offers] {
        if (offers) offers->AddDynamiteForVideo();
    });
    controls->Bind(*wildcard.offer, [offers] {
        if (offers) offers->AddUniqueBlockForVideo();
    });

    const MergePanels panels = BuildMergePanels(world, *controls, links.deadZone, adsError);
    views.gameOverPanel = panels.gameOver;
    views.pausePanel = panels.pause;
    views.pause = panels.pauseComponent;
    views.resume = panels.resume;
    views.restart = panels.restart;
    views.continueButton = panels.continueButton;
    const engine::Ref<engine::SceneObject> pauseRef(panels.pause);
    controls->Bind(*views.pauseButton, [pauseRef] {
        if (pauseRef) pauseRef->SetActive(true);
    });
    controls->SetPanels(panels.pause, panels.gameOver);
    return views;
}

}  // namespace

MergeProgressParts AddMergeProgressAndHud(engine::World& world, const MergeProgressLinks& links) {
    MergeProgressParts parts;
    // Effects attach first, so an explosion's pitch takes the combo before the merge's step.
    engine::SceneObject& effects = world.CreateObject("FXSpawner");
    effects.AddComponent<engine::AudioSource>();
    parts.effects = effects.AddComponent<FXSpawner>();

    engine::SceneObject& progressObject = world.CreateObject("GameProgress");
    progressObject.AddComponent<engine::AudioSource>();
    const engine::AudioWorld* audio = engine::AudioWorld::Current();
    parts.progress = progressObject.AddComponent<GameProgress>(
        links.spawner,
        GameProgress::Settings{.encodeData = links.encodeData,
                               .rewardClip = audio ? audio->Clip(sounds::kNewBest) : nullptr});
    if (links.spawner) links.spawner->SetGameProgress(parts.progress);
    if (!links.withHud) return parts;

    parts.hud = BuildHud(world, links);
    if (links.spawner) links.spawner->SetTouchPanel(parts.hud.touchPanel);
    if (links.deadZone) links.deadZone->SetGameOverPanel(parts.hud.gameOverPanel);
    return parts;
}

}  // namespace scenes
