#include "game/shell/SettingsPanel.h"

#include <cmath>
#include <functional>

#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Application.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/BackHandler.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/GamePause.h"
#include "game/shell/HudLayout.h"
#include "game/shell/Settings.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"

namespace ui = engine::ui;

namespace {
constexpr engine::Vec2 kCardSize{640, 640};   // canvas units
constexpr float kLabelX = -180;               // canvas units, centre of a row's label
constexpr float kLabelWidth = 200;            // canvas units: ends clear of the controls
constexpr float kControlX = 45;               // canvas units, centre of a row's control
constexpr float kValueX = 245;                // canvas units, centre of a row's value text
constexpr engine::Vec2 kSliderSize{240, 12};  // canvas units
constexpr float kRowTop = 165;                // canvas units, first row
constexpr float kRowStep = 70;                // canvas units between rows
// Top left, below the strip a game's interface keeps for its own top line.

float Row(int i) {
    return kRowTop - kRowStep * static_cast<float>(i);
}

// Shows a slider's value next to it while the panel is open.
class SliderValueText : public engine::Component {
public:
    void Bind(engine::Slider& slider, engine::Text& text,
              std::function<std::string(float)> format) {
        _slider = &slider;
        _text = &text;
        _format = std::move(format);
        OnAfterFrame();
    }

protected:
    void OnAfterFrame() override {
        if (_slider && _text) _text->SetText(_format(_slider->Value()));
    }

private:
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Text> _text;
    std::function<std::string(float)> _format;
};

// Puts the keyboard on the panel's first control when it opens.
class SettingsPanelState : public engine::Component {
public:
    engine::Ref<engine::SceneObject> first;

protected:
    void OnBecameActive() override {
        if (engine::EventSystem* events = engine::EventSystem::Current())
            events->SetSelected(first.Get());
    }
};

std::string Percent(float volume) {
    return engine::FormatInt(std::lround(volume * 100)) + "%";
}

std::string LevelName(float level) {
    const auto& names = engine::Application::QualityLevelNames();
    const long index = std::lround(level);
    return index >= 0 && index < static_cast<long>(names.size()) ? names[static_cast<size_t>(index)]
                                                                 : "";
}

engine::Text& RowLabel(engine::Transform& card, const char* text, float y) {
    return ui::CreateText(card, {.name = std::string(text) + " Label",
                                 .layout = ui::Centered({kLabelWidth, 56}, {kLabelX, y}),
                                 .text = text,
                                 .fontSize = 30,
                                 .color = ShellStyle::kTextLight,
                                 .alignment = engine::TextAlignment::MiddleLeft});
}

engine::Slider& SliderRow(engine::Transform& card, const char* name, float y, float max, bool whole,
                          std::function<std::string(float)> format) {
    RowLabel(card, name, y);
    engine::Slider& slider =
        CreateShellSlider(card, {.name = std::string(name) + " Slider",
                                 .layout = ui::Centered(kSliderSize, {kControlX, y}),
                                 .maxValue = max,
                                 .wholeNumbers = whole});
    engine::Text& value = ui::CreateText(card, {.name = std::string(name) + " Value",
                                                .layout = ui::Centered({130, 56}, {kValueX, y}),
                                                .fontSize = 26,
                                                .color = ShellStyle::kTextMuted});
    value.Owner().AddComponent<SliderValueText>()->Bind(slider, value, std::move(format));
    return slider;
}

}  // namespace

SettingsViews BuildSettings(engine::World& world) {
    engine::Canvas& canvas =
        CreateShellCanvas(world, "Settings", ShellStyle::kSettingsPanelSortOrder);
    engine::Transform& root = canvas.Owner().GetTransform();

    // The dim layer takes every press, so the game below cannot be played through it.
    auto& dim = ui::CreateImage(
        root, {.name = "Panel", .layout = ui::Stretch(), .color = ShellStyle::kDim});
    engine::SceneObject& panel = dim.Owner();
    engine::Transform& face =
        CreateShellCard(panel.GetTransform(), ui::Centered(kCardSize)).Owner().GetTransform();
    ui::CreateText(face, {.name = "Title",
                          .layout = ui::Centered({560, 72}, {0, 258}),
                          .text = "SETTINGS",
                          .fontSize = 48,
                          .color = ShellStyle::kTextLight});

    SettingsControls controls;
    controls.musicVolume = &SliderRow(face, "Music", Row(0), 1, false, Percent);
    controls.soundVolume = &SliderRow(face, "Sound", Row(1), 1, false, Percent);
    controls.adsVolume = &SliderRow(face, "Ads volume", Row(2), 1, false, Percent);
    RowLabel(face, "Vibration", Row(3));
    const float toggleX = kControlX - kSliderSize.x * 0.5f + 26;  // left-aligned with the sliders
    controls.vibroEnabled =
        &ui::CreateToggle(face, {.name = "Vibration Toggle",
                                 .layout = ui::Centered({52, 52}, {toggleX, Row(3)}),
                                 .box = ShellStyle::kTrack,
                                 .check = ShellStyle::kAccentAlt});
    const float lastLevel = static_cast<float>(engine::Application::QualityLevelNames().size()) - 1;
    controls.qualityLevel = &SliderRow(face, "Quality", Row(4), lastLevel, true, LevelName);
    RowLabel(face, "Version", Row(5)).SetColor(ShellStyle::kTextMuted);
    controls.versionText =
        &ui::CreateText(face, {.name = "Version Value",
                               .layout = ui::Centered({240, 56}, {kControlX, Row(5)}),
                               .fontSize = 26,
                               .color = ShellStyle::kTextMuted,
                               .alignment = engine::TextAlignment::MiddleLeft});
    controls.versionText->Rect().SetAnchoredPosition(
        {kControlX - kSliderSize.x * 0.5f + 120, Row(5)});
    controls.panel = &panel;
    controls.closeButton = &CreateShellButton(face, {.name = "Close",
                                                     .layout = ui::Centered({240, 68}, {0, -262}),
                                                     .color = ShellStyle::kAccent,
                                                     .label = "CLOSE",
                                                     .fontSize = 32});

    auto* settings = canvas.Owner().AddComponent<Settings>();
    if (engine::AudioWorld* audio = world.GetSystem<engine::AudioWorld>())
        settings->SetAudioMixer(&audio->Mixer());
    settings->SetControls(controls);
    panel.AddComponent<GamePauseHold>();
    panel.AddComponent<SettingsPanelState>()->first = &controls.musicVolume->Owner();
    const engine::Ref<engine::SceneObject> panelRef(&panel);
    const engine::Ref<Settings> settingsRef(settings);
    panel.AddComponent<BackHandler>(BackHandler::Kind::Panel, [panelRef, settingsRef] {
        if (engine::SceneObject* p = panelRef.Get()) p->SetActive(false);
        if (Settings* s = settingsRef.Get()) s->CloseSettings();
    });
    panel.SetActive(false);

    engine::Canvas& buttonCanvas =
        CreateShellCanvas(world, "SettingsButton", ShellStyle::kSettingsButtonSortOrder);
    engine::SceneObject& buttonRoot = buttonCanvas.Owner();
    engine::Button& open = CreateShellButton(
        buttonRoot.GetTransform(), {.name = "Open Settings",
                                    .layout = ui::Pinned({0, 1}, HudLayout::kSettingsButtonSize,
                                                         HudLayout::kSettingsButtonOffset),
                                    .color = ShellStyle::kAccent,
                                    .label = "SETTINGS",
                                    .fontSize = 24});
    // The button lives as long as the settings; the subscription rides on the settings.
    settings->BindOpenButton(open);
    buttonRoot.SetActive(false);
    return {settings, &buttonRoot, &panel};
}
