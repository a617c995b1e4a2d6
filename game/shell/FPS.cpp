/*
 * Counts frames and, after each interval, turns the count into a rate, shown in a small box that
 * is moved clear of other labels. The component sits on the canvas root while visibility switches
 * only the box, so counting goes on while the box is hidden. The saved setting decides the first
 * state and its change event later ones, though a developer build shows the box regardless. The
 * box is placed again at each interval, since the screens around it may have changed.
 */
#include "game/shell/FPS.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/ClearSpot.h"
#include "game/shell/HudLayout.h"
#include "game/shell/SettingsActions.h"
#include "game/shell/ShellStyle.h"

namespace ui = engine::ui;

namespace {
// Above the games and the shell's buttons, below the panels that cover everything.
constexpr int kFpsSortOrder = 55;
constexpr engine::Vec2 kBoxSize{150, 40};  // canvas units
}  // namespace

FPS::FPS(engine::Text* fpsText, engine::SceneObject* shown, float updateInterval)
    : _fpsText(fpsText), _shown(shown), _updateInterval(updateInterval) {}

std::string FPS::Format(float fps) {
    // Infinity and NaN have no useful digits, so they read as 0.
    if (!std::isfinite(fps)) return "0";
    return engine::FormatFixed(fps, 0);
}

bool FPS::IsVisible() const {
    const engine::SceneObject* shown = _shown.Get();
    return shown && shown->ActiveSelf();
}

void FPS::OnCreated() {
    // _text holds what the label shows; OnFrame compares against it to decide whether to write.
    _text = Format(_fps);
    if (engine::Text* label = _fpsText.Get()) label->SetText(_text);
    Show(engine::Prefs::GetInt(SettingsActions::kShowFpsKey, 0) != 0);
    _showChanged = SettingsActions::ShowFpsChanged.Subscribe([this](bool on) { Show(on); });
}

void FPS::Show(bool on) {
    if (engine::SceneObject* shown = _shown.Get())
        shown->SetActive(on || engine::Application::IsDeveloperBuild());
    // Placement is skipped while the component is inactive; OnFirstRun places the box once it
    // runs.
    if (IsActiveAndEnabled()) Place();
}

void FPS::OnFirstRun() {
    // Counting starts from the first run, so time spent before it does not lower the first figure.
    _frames = 0;
    _lastInterval = engine::Time::RealtimeSinceStartup();
    Place();
}

void FPS::Place() {
    engine::SceneObject* shown = _shown.Get();
    const auto* canvas = GetComponent<engine::Canvas>();
    // A hidden box is not placed, which also saves collecting the screen's draw items; Show places
    // it when it comes back.
    if (!shown || !shown->ActiveSelf() || !canvas) return;
    auto* box = shown->GetComponent<engine::RectTransform>();
    if (!box) return;
    PlaceOnClearLeftEdge(GetWorld(), *canvas, *box);
}

void FPS::OnFrame() {
    ++_frames;
    const double now = engine::Time::RealtimeSinceStartup();
    if (now > _lastInterval + _updateInterval) {
        // Divides by the time that really passed, not by the nominal interval, which a slow frame
        // can overshoot: 30 frames in 0.6 s give 50, even with an interval of 0.5.
        _fps = static_cast<float>(_frames / (now - _lastInterval));
        _frames = 0;
        _lastInterval = now;
        Place();
    }
    std::string text = Format(_fps);
    // Compares the rounded text, so a change from 59.8 to 60.1 leaves the label untouched.
    if (text == _text) return;
    _text = std::move(text);
    if (engine::Text* label = _fpsText.Get()) label->SetText(_text);
}

FPS& BuildFpsReadout(engine::World& world) {
    engine::Canvas& canvas = CreateShellCanvas(world, "FPS", kFpsSortOrder);
    engine::SceneObject& root = canvas.Owner();
    world.KeepAcrossLoads(root);
    // Only a starting position: Place overwrites it, and relies on the bottom-left anchor chosen
    // below.
    const engine::Vec2 offset{HudLayout::kSafeMargin, HudLayout::kBottomEdge};
    engine::Image& box =
        ui::CreateImage(root.GetTransform(), {.name = "Readout",
                                              .layout = ui::Pinned({0, 0}, kBoxSize, offset),
                                              .color = {0, 0, 0, 0.55f},
                                              .raycastTarget = false});
    engine::Transform& face = box.Owner().GetTransform();
    // In the 150 wide box the figure takes x 8 to 74 and the unit 86 to 142. Aligned towards each
    // other, they keep a gap of 12 however many digits show.
    engine::Text& figure = ui::CreateText(face, {.name = "Figure",
                                                 .layout = ui::Stretch({8, 0}, {76, 0}),
                                                 .fontSize = HudLayout::kMinFontSize,
                                                 .color = ShellStyle::kTextLight,
                                                 .alignment = engine::TextAlignment::MiddleRight});
    ui::CreateText(face, {.name = "Unit",
                          .layout = ui::Stretch({86, 0}, {8, 0}),
                          .text = engine::Tr("Fps.Unit"),
                          .fontSize = HudLayout::kMinFontSize,
                          .color = ShellStyle::kTextMuted,
                          .alignment = engine::TextAlignment::MiddleLeft});
    // Must go on the root, not the box: Place looks for the canvas on its own object, and an
    // inactive box would stop the counting.
    return *root.AddComponent<FPS>(&figure, &box.Owner());
}
