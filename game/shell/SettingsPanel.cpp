#include "game/shell/SettingsPanel.h"

#include <cmath>
#include <functional>

#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Application.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilders.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/Settings.h"
#include "game/shell/ShellStyle.h"

namespace ui = engine::ui;

namespace {
constexpr engine::Vec2 kCardSize{640, 600};   // canvas units
constexpr float kLabelX = -175;               // canvas units, centre of a row's label
constexpr float kControlX = 70;               // canvas units, centre of a row's control
constexpr float kValueX = 255;                // canvas units, centre of a row's value text
constexpr engine::Vec2 kSliderSize{260, 20};  // canvas units

// Shows a slider's value next to it while the panel is open.
class SliderValueText : public engine::Component {
public:
    void Bind(engine::Slider& slider, engine::Text& text, std::function<std::string(float)> format) {
        _slider = &slider;
        _text = &text;
        _format = std::move(format);
        OnLateUpdate();
    }

protected:
    void OnLateUpdate() override {
        if (_slider && _text) _text->SetText(_format(_slider->Value()));
    }

private:
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Text> _text;
    std::function<std::string(float)> _format;
};

std::string Percent(float volume) { return engine::FormatInt(std::lround(volume * 100)) + "%"; }

std::string LevelName(float level) {
    const auto& names = engine::Application::QualityLevelNames();
    const long index = std::lround(level);
    return index >= 0 && index < static_cast<long>(names.size()) ? names[static_cast<size_t>(index)] : "";
}

engine::Text& RowLabel(engine::Transform& card, const char* text, float y) {
    return ui::CreateText(card, {.name = std::string(text) + " Label",
                                 .layout = ui::Centered({230, 56}, {kLabelX, y}),
                                 .text = text,
                                 .fontSize = 30,
                                 .color = ShellStyle::kTextLight,
                                 .alignment = engine::TextAlignment::MiddleLeft});
}

engine::Slider& SliderRow(engine::Transform& card, const char* name, float y, float max, bool whole,
                          std::function<std::string(float)> format) {
    RowLabel(card, name, y);
    engine::Slider& slider = ui::CreateSlider(card, {.name = std::string(name) + " Slider",
                                                     .layout = ui::Centered(kSliderSize, {kControlX, y}),
                                                     .maxValue = max,
                                                     .wholeNumbers = whole,
                                                     .background = ShellStyle::kTrack,
                                                     .fill = ShellStyle::kAccent,
                                                     .handleSize = 36});
    engine::Text& value = ui::CreateText(card, {.name = std::string(name) + " Value",
                                                .layout = ui::Centered({110, 56}, {kValueX, y}),
                                                .fontSize = 26,
                                                .color = ShellStyle::kTextMuted});
    value.Owner().AddComponent<SliderValueText>()->Bind(slider, value, std::move(format));
    return slider;
}

engine::Button& TextButton(engine::Transform& parent, const char* name, const char* label,
                           const engine::RectLayout& layout, float fontSize) {
    engine::Button& button = ui::CreateButton(parent, {.name = name,
                                                       .layout = layout,
                                                       .color = ShellStyle::kAccent,
                                                       .sprite = "rounded",
                                                       .label = label,
                                                       .fontSize = fontSize,
                                                       .labelColor = ShellStyle::kTextLight});
    return button;
}
}  // namespace

SettingsViews BuildSettings(engine::World& world) {
    engine::Canvas& canvas = CreateShellCanvas(world, "Settings", ShellStyle::kSettingsPanelSortOrder);
    engine::Transform& root = canvas.Owner().GetTransform();

    // The dim layer takes every press, so the game below cannot be played through it.
    auto& dim = ui::CreateImage(root, {.name = "Panel", .layout = ui::Stretch(), .color = ShellStyle::kDim});
    engine::GameObject& panel = dim.Owner();
    auto& card = ui::CreateImage(panel.GetTransform(), {.name = "Card",
                                                        .layout = ui::Centered(kCardSize),
                                                        .color = ShellStyle::kCard,
                                                        .sprite = "rounded"});
    engine::Transform& face = card.Owner().GetTransform();
    ui::CreateText(face, {.name = "Title",
                          .layout = ui::Centered({560, 72}, {0, 240}),
                          .text = "SETTINGS",
                          .fontSize = 48,
                          .color = ShellStyle::kTextLight});

    SettingsControls controls;
    controls.musicVolume = &SliderRow(face, "Music", 150, 1, false, Percent);
    controls.soundVolume = &SliderRow(face, "Sound", 80, 1, false, Percent);
    controls.adsVolume = &SliderRow(face, "Ads volume", 10, 1, false, Percent);
    RowLabel(face, "Vibration", -60);
    controls.vibroEnabled = &ui::CreateToggle(face, {.name = "Vibration Toggle",
                                                     .layout = ui::Centered({56, 56}, {kControlX - 102, -60}),
                                                     .box = ShellStyle::kTrack,
                                                     .check = ShellStyle::kAccentAlt});
    const float lastLevel = static_cast<float>(engine::Application::QualityLevelNames().size()) - 1;
    controls.qualityLevel = &SliderRow(face, "Quality", -130, lastLevel, true, LevelName);
    RowLabel(face, "Version", -195).SetColor(ShellStyle::kTextMuted);
    controls.versionText = &ui::CreateText(face, {.name = "Version Value",
                                                  .layout = ui::Centered({260, 56}, {kControlX, -195}),
                                                  .fontSize = 26,
                                                  .color = ShellStyle::kTextMuted});
    controls.panel = &panel;
    controls.closeButton = &TextButton(face, "Close", "CLOSE", ui::Centered({240, 68}, {0, -252}), 32);

    auto* settings = canvas.Owner().AddComponent<Settings>();
    if (engine::AudioWorld* audio = world.GetSystem<engine::AudioWorld>()) settings->SetAudioMixer(&audio->Mixer());
    settings->SetControls(controls);
    panel.SetActive(false);

    engine::Canvas& buttonCanvas =
        CreateShellCanvas(world, "SettingsButton", ShellStyle::kSettingsButtonSortOrder);
    engine::GameObject& buttonRoot = buttonCanvas.Owner();
    engine::Button& open = TextButton(buttonRoot.GetTransform(), "Open Settings", "SETTINGS",
                                      ui::Pinned({0, 1}, {188, 60}, {20, -20}), 26);
    // The button lives as long as the settings; the subscription rides on the settings.
    settings->BindOpenButton(open);
    buttonRoot.SetActive(false);
    return {settings, &buttonRoot, &panel};
}
