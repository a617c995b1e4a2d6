/*
 * Builds the boot's loading canvas and animates it. BuildLoadingScreen creates the background,
 * title, track, sweep and label, then hands the two moving parts to a LoadingScreen component
 * through SetParts. From then on OnFrame derives both the bar's place and the number of dots from
 * one elapsed time, which restarts when the object becomes active.
 */
#include "game/shell/LoadingScreen.h"

#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/HudLayout.h"
#include "game/shell/ShellStyle.h"

namespace ui = engine::ui;

namespace {
constexpr engine::Vec2 kTrackSize{520, 16};  // canvas units
constexpr float kSweepWidth = 150;           // canvas units
}  // namespace

void LoadingScreen::SetParts(engine::RectTransform* sweep, engine::Text* label, float travel) {
    _sweep = sweep;
    _label = label;
    _travel = travel;
}

void LoadingScreen::OnFrame() {
    _elapsed += engine::Time::UnscaledDeltaTime();
    if (engine::RectTransform* sweep = _sweep.Get()) {
        // The phase runs from 0 to 1 once per sweep, and the negated cosine starts the bar at the
        // left end: x is -travel at phase 0, +travel at 0.5 and -travel again at 1. The cosine
        // also slows the bar near both ends.
        const float phase = std::fmod(_elapsed, kSweepSeconds) / kSweepSeconds;
        const float x = -std::cos(phase * 2 * std::numbers::pi_v<float>) * _travel;
        sweep->SetAnchoredPosition({x, 0});
    }
    if (engine::Text* label = _label.Get()) {
        // Counts 0, 1, 2, 3 dots and starts over: 1.0 s gives 2 dots, 1.5 s gives step 4 and so
        // none. The term is looked up each frame, so a language change shows at once.
        const int dots = static_cast<int>(_elapsed / kDotSeconds) % 4;
        label->SetText(engine::Tr("Loading.Label") + std::string(static_cast<size_t>(dots), '.'));
    }
}

engine::SceneObject& BuildLoadingScreen(engine::World& world) {
    engine::Canvas& canvas =
        CreateShellCanvas(world, "LoadingScreen", ShellStyle::kLoadingSortOrder);
    engine::SceneObject& object = canvas.Owner();
    engine::Transform& root = object.GetTransform();
    // Takes every press while it shows, so nothing below is touched during the boot.
    ui::CreateImage(
        root, {.name = "Background", .layout = ui::Stretch(), .color = ShellStyle::kBackground});

    auto& title = ui::CreateText(
        root,
        {.name = "Title",
         .layout = ui::Centered({HudLayout::kShortSide - 2 * HudLayout::kSafeMargin, 160}, {0, 70}),
         .text = "ZENTAK",
         .fontSize = 136,
         .color = ShellStyle::kTextLight});
    title.SetShadow({.enabled = true, .color = ShellStyle::kShadow, .offset = {0, -6}});

    auto& track = ui::CreateImage(root, {.name = "Track",
                                         .layout = ui::Centered(kTrackSize, {0, -60}),
                                         .color = ShellStyle::kTrack,
                                         .sprite = "rounded",
                                         .raycastTarget = false});
    track.Owner().AddComponent<engine::RectMask>();
    auto& sweep = ui::CreateImage(
        track.Owner().GetTransform(),
        {.name = "Sweep",
         .layout = {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 1}, .sizeDelta = {kSweepWidth, 0}},
         .color = ShellStyle::kAccent,
         .sprite = "rounded",
         .raycastTarget = false});
    auto& label = ui::CreateText(root, {.name = "Label",
                                        .layout = ui::Centered({520, 48}, {0, -110}),
                                        .text = engine::Tr("Loading.Label"),
                                        .fontSize = 30,
                                        .color = ShellStyle::kTextMuted});

    // Half the width the bar leaves free, (520 - 150) / 2 = 185 units, so at either end the bar's
    // edge meets the track's edge.
    const float travel = (kTrackSize.x - kSweepWidth) * 0.5f;
    object.AddComponent<LoadingScreen>()->SetParts(&sweep.Rect(), &label, travel);
    return object;
}
