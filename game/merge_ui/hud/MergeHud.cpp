/*
 * Builds the merge game's effects, progress and interface in code and wires them together.
 * AddMergeProgressAndHud is the entry: it creates the effects and the progress, hands the progress
 * to the launcher and, if a HUD is wanted, runs BuildHud and connects the result to the launcher
 * and the dead zone. BuildHud places the widgets with the helpers before it, puts the components
 * that drive them on the canvas root and gathers the pointers that others need. Creation order
 * matters: later siblings are drawn over earlier ones, and components are given widgets that must
 * already exist.
 */
#include "game/merge_ui/hud/MergeHud.h"

#include "engine/audio/scene/AudioSource.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiBuilders.h"
#include "game/merge/ButtonClickAnalyticEventSender.h"
#include "game/merge/DeadZone.h"
#include "game/merge/Dynamite.h"
#include "game/merge/Spawner.h"
#include "game/merge/UniqueBlock.h"
#include "game/merge/fx/FXSpawner.h"
#include "game/merge/progress/GameProgress.h"
#include "game/merge_ui/AutoDisabler.h"
#include "game/merge_ui/BoardFocus.h"
#include "game/merge_ui/CountdownBar.h"
#include "game/merge_ui/FocusRingContrast.h"
#include "game/merge_ui/HideBeyondScreenComponent.h"
#include "game/merge_ui/PopUpEnabler.h"
#include "game/merge_ui/ProgressBarDrawer.h"
#include "game/merge_ui/StockButtonView.h"
#include "game/merge_ui/UIHudPanel.h"
#include "game/merge_ui/UI_PopUpAnimator.h"
#include "game/merge_ui/UI_Viewer.h"
#include "game/merge_ui/hud/HudControls.h"
#include "game/merge_ui/hud/HudWidgets.h"
#include "game/merge_ui/hud/MergePanels.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/HudLayout.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/PauseMenu.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"
#include "game/shell/sounds/GameSounds.h"

namespace scenes {
namespace {

namespace ui = engine::ui;
using engine::Vec2;

// Canvas units. Sizes fit a 720-unit-wide portrait canvas: the bottom row holds both stocks
// and their offers, the top corners the shell's settings and pause buttons.
constexpr float kEdge = HudLayout::kSafeMargin;
constexpr float kBottom = HudLayout::kBottomEdge;  // above the ad banner's strip
constexpr float kGap = 12;
constexpr Vec2 kScoreCard{280, 96};
constexpr Vec2 kDangerBar{280, 30};
// This top and those of the services and the notices count down from the canvas's upper edge and
// build on each other, so layouts use them negated. Past kEdge the bar starts at 104 (96 + 8), the
// services at 146 (104 + 30 + 12) and the notices at 286 (146 + 2 * 54 + 12 + 20). A taller score
// card pushes all three down.
constexpr float kDangerBarTop = kEdge + kScoreCard.y + 8;
// The bottom row is tight: an arm button, the gap and an offer take 264 + 8 + 64 = 336 units, so
// both stocks use 672 of 720. The remaining 48 must cover the two side margins and the space in
// the middle.
constexpr Vec2 kStockButton{264, 96};
constexpr Vec2 kOfferButton{64, 96};
constexpr float kOfferGap = 8;
constexpr float kTile = 56;   // the item's tile on an arm button
constexpr float kBadge = 36;  // the count's disc on the tile
constexpr float kTileX = 22;  // room on the left for the count's disc
// Comes to 88 (22 + 56 + 10). BuildStock then gives the texts a width of 168, which is 264 less 88
// and 8 units free on the right.
constexpr float kStockTextX = kTileX + kTile + 10;
constexpr float kGlow = 6;  // the lit edge around an armed button
constexpr Vec2 kSkinButton{HudLayout::kPauseButtonSize.x, HudLayout::kPauseButtonSize.y};
// Puts the skin button right under the pause button, whose size it shares.
constexpr float kSkinTop = kEdge + HudLayout::kPauseButtonSize.y + kGap;
constexpr Vec2 kServicesButton{240, 54};
constexpr float kServicesTop = kDangerBarTop + kDangerBar.y + kGap;
constexpr float kStockPopUpY = kBottom + kStockButton.y + 14;
constexpr Vec2 kNotice{400, 64};
constexpr float kNoticeTop = kServicesTop + 2 * kServicesButton.y + kGap + 20;
constexpr Vec2 kCombo{260, 50};
constexpr Vec2 kComboNumber{260, 96};

constexpr int kHudSortOrder = 0;        // below the shell's canvases
constexpr int kNoticesSortOrder = 6;    // above the merge panels (5), below the shell's
// One stripe period is 0.25 of the texture, so the pattern repeats about every 0.7 s (0.25 /
// 0.35).
constexpr float kStripesSpeed = 0.35f;  // texture widths per second
constexpr float kNoticeTime = 4.0f;     // s a slid-in notice stays before it switches off
constexpr engine::Color kArmedGlow{1.0f, 0.9f, 0.45f, 1};

// Pointers to the widgets of one bottom corner, filled completely by BuildStock. The scene objects
// own them; BuildHud copies them into the views, the stock components and the click bindings.
struct Stock {
    engine::Button* arm = nullptr;
    engine::Text* count = nullptr;
    engine::Text* caption = nullptr;
    engine::SceneObject* glow = nullptr;
    engine::Button* offer = nullptr;
};

// An arm button (the item's tile with the count in stock, its name, what pressing it does)
// and the offer of more for a video beside it, in a bottom corner.
Stock BuildStock(engine::Transform& root, bool left, const char* name, const char* label,
                 engine::Color color, const char* mark) {
    // Offsets run inwards from the corner, to the right on the left side and to the left on the
    // right side, so multiplying x by this mirrors the whole group.
    const float side = left ? 1.0f : -1.0f;
    const Vec2 corner(left ? 0.0f : 1.0f, 0.0f);
    Stock stock;
    // Drawn before the button, so only its edge shows around it.
    engine::Image& glow =
        ui::CreateImage(root, {.name = std::string(name) + " Armed",
                               .layout = ui::Pinned(corner, kStockButton + Vec2(2 * kGlow),
                                                    {side * (kEdge - kGlow), kBottom - kGlow}),
                               .color = kArmedGlow,
                               .raycastTarget = false});
    // At 276 by 108 and set 6 units further out, the glow shows a rim of 6 units on each side of
    // the 264 by 96 button. It starts unlit, and StockButtonView receives it along with the
    // button.
    glow.Owner().SetActive(false);
    stock.glow = &glow.Owner();
    // No label is passed, because the face is put together below from children of the button:
    // tile, count, title and caption.
    stock.arm =
        &hud::Button(root, {.name = name,
                            .layout = ui::Pinned(corner, kStockButton, {side * kEdge, kBottom}),
                            .color = color});
    engine::Transform& face = stock.arm->Owner().GetTransform();
    // The colours are the reverse of those in the gain pop-up: the button already has the item's
    // colour, so the tile is light and the mark takes the colour. A tile in `color` would vanish
    // into the button.
    engine::Image& tile =
        hud::ItemIcon(face, "Icon", ui::Pinned({0, 0.5f}, {kTile, kTile}, {kTileX, 0}),
                      ShellStyle::kTextLight, mark, color);
    // The disc hangs over the tile's top-left corner. With the tile at 22, an offset of -14 leaves
    // the disc 8 units inside the button, so a smaller kTileX would push it towards the edge.
    engine::Image& badge = ui::CreateImage(
        tile.Owner().GetTransform(), {.name = "Badge",
                                      .layout = ui::Pinned({0, 1}, {kBadge, kBadge}, {-14, 16}),
                                      .color = ShellStyle::kBackground,
                                      .sprite = "circle",
                                      .raycastTarget = false});
    // Left without text: UI_Viewer writes the number when a stock event arrives.
    stock.count = &hud::Label(badge.Owner().GetTransform(),
                              {.name = "Count", .layout = ui::Stretch(), .fontSize = 24});
    const Vec2 textSize(kStockButton.x - kStockTextX - 8, 32);
    Localize(hud::Label(face, {.name = "Title",
                               .layout = ui::Pinned({0, 0.5f}, textSize, {kStockTextX, 16}),
                               .fontSize = 26,
                               .alignment = engine::TextAlignment::MiddleLeft}),
             label);
    stock.caption =
        &hud::Label(face, {.name = "Caption",
                           .layout = ui::Pinned({0, 0.5f}, textSize, {kStockTextX, -18}),
                           .text = StockButtonView::CaptionFor(StockButtonView::State::Ready),
                           .fontSize = 24,
                           .color = {1, 1, 1, 0.9f},
                           .alignment = engine::TextAlignment::MiddleLeft});
    // A child of the root and not of the arm button, so a press on the offer cannot arm the item.
    // It starts 272 units (264 + 8) past the margin.
    stock.offer = &hud::Button(
        root, {.name = std::string(name) + " Video",
               .layout = ui::Pinned(corner, kOfferButton,
                                    {side * (kEdge + kStockButton.x + kOfferGap), kBottom}),
               .color = ShellStyle::kAccent,
               .label = "+",
               .fontSize = 40,
               .caption = "AD",
               .captionSize = 24});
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
    // The left margin of 86 clears the icon, which ends at 74 (14 + 60), by 12 units.
    engine::Text& text = hud::Label(t, {.name = "Amount",
                                        .layout = ui::Stretch({86, 0}, {10, 0}),
                                        .fontSize = 46,
                                        .color = ShellStyle::kAccent,
                                        .alignment = engine::TextAlignment::MiddleLeft});
    // Switched off before the animator is attached: the motion starts in OnBecameActive, and on an
    // active card the building itself could set it off.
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
    // Comes first because the stripes image below refers to this sprite by name.
    hud::RegisterStripes();
    engine::Image& back =
        hud::Card(root, "DangerBar", ui::Pinned({0.5f, 1}, kDangerBar, {0, -kDangerBarTop}),
                  {0.06f, 0.06f, 0.1f, 0.9f});
    engine::Transform& t = back.Owner().GetTransform();
    // Leaves 3 units of the backing visible all round: the fill is 274 wide and starts 3 units in,
    // and its height is 30 - 6 = 24.
    const float inner = kDangerBar.x - 6;
    // A transparent window that clips the stripes. Its pivot is on the left edge, so a new width
    // moves just the right end. The stripes inside keep their own width of 274, so a narrower
    // window cuts them off and does not squeeze the pattern.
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
    // Added to the backing after the fill and outside the mask, so the text lies over the stripes
    // and stays whole while they drain.
    Localize(hud::Label(t, {.name = "Text", .layout = ui::Stretch(), .fontSize = 24}),
             "Merge.Danger");
    auto* drawer = back.Owner().AddComponent<ProgressBarDrawer>(&mask.Rect(), &stripes,
                                                                kStripesSpeed, hud::kStripesRepeat);
    // Sits on the root and not on the bar, so it stays active while the bar itself is switched
    // off, as it is from the next line on.
    root.Owner().AddComponent<CountdownBar>(links.deadZone, drawer, &back.Owner(),
                                            links.countdownTime);
    back.Owner().SetActive(false);
}

// Fills the canvas from back to front. The touch panel comes first, so the buttons created after
// it lie above it and take their own presses. The returned views hold plain pointers to objects
// that belong to the world, valid no longer than those objects. HudControls is attached before the
// widgets because each binding below, and those of the merge panels, is stored in it.
MergeHudViews BuildHud(engine::World& world, const MergeProgressLinks& links) {
    MergeHudViews views;
    engine::Canvas& canvas = CreateShellCanvas(world, "HUD", kHudSortOrder);
    engine::Transform& root = canvas.GetTransform();
    auto* controls = root.Owner().AddComponent<HudControls>();
    root.Owner().AddComponent<FocusRingContrast>();

    // Presses on the board land here and select it; the launcher only follows those.
    engine::Image& panel = ui::CreateImage(
        root, {.name = "TouchPanel", .layout = ui::Stretch(), .color = {1, 1, 1, 0}});
    // Selectable lets a press select the panel, while Navigation::None keeps the arrow keys from
    // stepping onto something that covers the whole screen.
    panel.Owner().AddComponent<engine::Selectable>()->SetNavigation(engine::Navigation::None);
    views.touchPanel = &panel.Owner();
    // The board's focus target is a child of its own, with a rect but no image. The arm handlers
    // further down select it through `board`.
    engine::SceneObject& aim = world.CreateObject("BoardFocus", &panel.Owner().GetTransform());
    aim.AddComponent<engine::RectTransform>();
    views.boardFocus = aim.AddComponent<BoardFocus>(links.spawner);

    engine::SceneObject& scoreCard =
        CreateShellCard(root, ui::Pinned({0.5f, 1}, kScoreCard, {0, -kEdge})).Owner();
    scoreCard.SetName("ScoreCard");
    engine::Transform& score = scoreCard.GetTransform();
    Localize(hud::Label(score, {.name = "Caption",
                                .layout = ui::Pinned({0.5f, 1}, {kScoreCard.x - 20, 28}, {0, -8}),
                                .fontSize = 24,
                                .color = ShellStyle::kTextMuted}),
             "Common.Score");
    // Starts at "0" because UI_Viewer writes the label only when the score changes; a fresh run
    // would otherwise show an empty card.
    views.score =
        &hud::Label(score, {.name = "Score",
                            .layout = ui::Pinned({0.5f, 0}, {kScoreCard.x - 16, 52}, {0, 8}),
                            .text = "0",
                            .fontSize = 46});
    BuildDangerBar(root, links);

    const Stock dynamite =
        BuildStock(root, true, "Dynamite", "Merge.Dynamite", hud::kDynamite, "TNT");
    const Stock wildcard =
        BuildStock(root, false, "Wildcard", "Merge.Wildcard", hud::kWildcard, "*");
    views.dynamite = dynamite.arm;
    views.wildcard = wildcard.arm;
    views.dynamiteCount = dynamite.count;
    views.uniqueCount = wildcard.count;
    // Both stock views sit on the root and watch the same launcher; the Kind tells each which item
    // is its own.
    views.dynamiteView = root.Owner().AddComponent<StockButtonView>(
        StockButtonView::Kind::Dynamite, links.spawner,
        StockButtonView::Views{
            .button = dynamite.arm, .caption = dynamite.caption, .glow = dynamite.glow});
    views.wildcardView = root.Owner().AddComponent<StockButtonView>(
        StockButtonView::Kind::Wildcard, links.spawner,
        StockButtonView::Views{
            .button = wildcard.arm, .caption = wildcard.caption, .glow = wildcard.glow});
    // The click handlers run long after this function has returned, so they capture references
    // that can be tested. A handler that finds its launcher gone returns without doing anything.
    const engine::Ref<Spawner> launcher(links.spawner);
    const engine::Ref<engine::SceneObject> board(&aim);
    // With the keys in use, the focus goes back to the board with the armed item on it:
    // the next press (not the one that armed) shoots it.
    const auto backToBoard = [board] {
        // Without an event system, a visible focus or a living aim object, the selection stays on
        // the button.
        engine::EventSystem* events = engine::EventSystem::Current();
        if (events && events->FocusVisible() && board) events->SetSelected(board.Get());
    };
    controls->Bind(*dynamite.arm, [launcher, backToBoard] {
        if (!launcher) return;
        launcher->SetDynamiteAtStart();
        // The outcome is read from what the launcher now holds, not assumed from the call. If the
        // current block is no Dynamite, the focus stays on the button. A null block gives null
        // from the cast and counts as not armed.
        if (dynamic_cast<Dynamite*>(launcher->CurrentBlock())) backToBoard();
    });
    // The same steps as for dynamite, with UniqueBlock as the type that proves the wildcard is in
    // place.
    controls->Bind(*wildcard.arm, [launcher, backToBoard] {
        if (!launcher) return;
        launcher->SetUniqueBlockAtStart();
        if (dynamic_cast<UniqueBlock*>(launcher->CurrentBlock())) backToBoard();
    });

    engine::Button& skin =
        hud::Button(root, {.name = "Skin",
                           .layout = ui::Pinned({1, 1}, kSkinButton, {-kEdge, -kSkinTop}),
                           .color = ShellStyle::kAccentAlt,
                           .fontSize = 28});
    // The definition above carries no label; the text comes from this key.
    Localize(skin, "Merge.Skin");
    engine::SceneObject& services = world.CreateObject("GameServices", &root);
    // The group is as tall as two buttons and a gap, 2 * 54 + 12 = 120. One button is pinned to
    // its top and the other to its bottom, which leaves the 12 units between them.
    services.AddComponent<engine::RectTransform>()->SetLayout(ui::Pinned(
        {1, 1}, {kServicesButton.x, 2 * kServicesButton.y + kGap}, {-kEdge, -kServicesTop}));
    engine::Button& leaderboards =
        hud::Button(services.GetTransform(), {.name = "Leaderboards",
                                              .layout = ui::Pinned({0.5f, 1}, kServicesButton),
                                              .color = ShellStyle::kTrack,
                                              .fontSize = 24});
    Localize(leaderboards, "GameServices.LeaderboardsButton");
    engine::Button& achievements =
        hud::Button(services.GetTransform(), {.name = "Achievements",
                                              .layout = ui::Pinned({0.5f, 0}, kServicesButton),
                                              .color = ShellStyle::kTrack,
                                              .fontSize = 24});
    Localize(achievements, "GameServices.AchievementsButton");
    // Hidden until UIHudPanel::OnFirstRun switches it on. That component is on the root, so it
    // gets its first run although this group is inactive.
    services.SetActive(false);
    views.gameServicesButtons = &services;

    engine::Text& comboTitle =
        hud::Label(root, {.name = "ComboTitle",
                          .layout = ui::Pinned({1, 0.5f}, kCombo, {-kEdge, 40}),
                          .fontSize = 38,
                          .color = ShellStyle::kAccent});
    Localize(comboTitle, "Merge.Combo");
    engine::Text& comboNumber =
        hud::Label(root, {.name = "ComboNumber",
                          .layout = ui::Pinned({1, 0.5f}, kComboNumber, {-kEdge, -40}),
                          .fontSize = 80});
    for (engine::Text* t : {&comboTitle, &comboNumber}) {
        // Over the board, light or dark by skin: a dark edge keeps the count readable on both.
        t->SetOutline({.enabled = true, .color = ShellStyle::kBackground, .width = 3});
        // Off before the animator is attached, as with the gain pop-ups. With zoomOut false the
        // animator zooms the text in and then leaves it: the disable setting acts only when a zoom
        // out completes. Whoever shows the combo also has to hide it.
        t->Owner().SetActive(false);
        t->Owner().AddComponent<UI_PopUpAnimator>(
            UI_PopUpAnimator::Settings{.zoomOut = false, .punch = false});
    }

    const auto [dynamitePopUp, dynamiteText] =
        BuildGainPopUp(root, true, "DynamitePopUp", hud::kDynamite, "TNT");
    const auto [uniquePopUp, uniqueText] =
        BuildGainPopUp(root, false, "UniquePopUp", hud::kWildcard, "*");
    // Notices go above the game-over panel too: the offer to continue can fail there.
    engine::Transform& notices =
        CreateShellCanvas(world, "Notices", kNoticesSortOrder).GetTransform();
    const auto [adsError, adsErrorText] =
        BuildNotice(notices, "AdsErrorPopUp", {0.5f, 1}, kNotice, {0, -kNoticeTop},
                    "No video available now", HideBeyondScreenComponent::Direction::TOP);
    // Lies 76 units (64 + 12) below the ads notice, so both can show at once without overlapping.
    const auto [testPopUp, testText] =
        BuildNotice(notices, "TestPopUp", {0.5f, 1}, kNotice, {0, -(kNoticeTop + kNotice.y + kGap)},
                    "", HideBeyondScreenComponent::Direction::TOP);
    (void)adsErrorText;
    // Gets the finished pop-ups, which is why it is added after them. It sits on the root, which
    // stays active while they are off.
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

    // Shares the score and count labels with `views`, so a text set through those pointers is
    // overwritten by the next progress event.
    views.viewer = root.Owner().AddComponent<UI_Viewer>(
        UI_Viewer::Labels{.scoreText = views.score,
                          .dynamiteCountText = dynamite.count,
                          .uniqueBlockCountText = wildcard.count});
    auto* panelOffers = root.Owner().AddComponent<UIHudPanel>(&services);
    // The handlers below capture these references for the same reason as the launcher's.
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

    // The panels put their bindings into the same HudControls, so those live as long as the HUD's.
    // They must be built before the pause button, which is created from panels.pause. The ads
    // notice is passed along because the game-over panel has a video offer of its own.
    const MergePanels panels = BuildMergePanels(world, *controls, links.deadZone, adsError);
    views.gameOverPanel = panels.gameOver;
    views.pausePanel = panels.pause.panel;
    views.pause = panels.pause.component;
    views.resume = panels.pause.resume;
    views.restart = panels.restart;
    views.continueButton = panels.continueButton;
    views.mainMenu = panels.mainMenu;
    // The shell's pause button, in the top-right corner of the layout rule.
    views.pauseButton = &CreatePauseButton(root, panels.pause);
    // The pause button comes from the shell and not from hud::Button, so its sender is added by
    // hand to report under the same placement.
    views.pauseButton->Owner().AddComponent<ButtonClickAnalyticEventSender>(hud::kClickPlacement);
    return views;
}

}  // namespace

MergeProgressParts AddMergeProgressAndHud(engine::World& world, const MergeProgressLinks& links) {
    MergeProgressParts parts;
    // Effects attach first, so an explosion's pitch takes the combo before the merge's step.
    engine::SceneObject& effects = world.CreateObject("FXSpawner");
    // Attached ahead of FXSpawner, so the object already has its source when that component is
    // created.
    effects.AddComponent<engine::AudioSource>();
    parts.effects = effects.AddComponent<FXSpawner>();

    engine::SceneObject& progressObject = world.CreateObject("GameProgress");
    progressObject.AddComponent<engine::AudioSource>();
    // There may be no audio world; the reward clip is then null and the progress is created all
    // the same.
    const engine::AudioWorld* audio = engine::AudioWorld::Current();
    parts.progress = progressObject.AddComponent<GameProgress>(
        links.spawner,
        GameProgress::Settings{.encodeData = links.encodeData,
                               .rewardClip = audio ? audio->Clip(sounds::kNewBest) : nullptr});
    // The progress took the launcher in its constructor, so the link back can be made only now
    // that the progress exists.
    if (links.spawner) links.spawner->SetGameProgress(parts.progress);
    if (!links.withHud) return parts;

    parts.hud = BuildHud(world, links);
    // The launcher and the dead zone existed before the HUD, so they get its panels through
    // setters once BuildHud is done.
    if (links.spawner) links.spawner->SetTouchPanel(parts.hud.touchPanel);
    if (links.deadZone) links.deadZone->SetGameOverPanel(parts.hud.gameOverPanel);
    return parts;
}

}  // namespace scenes
