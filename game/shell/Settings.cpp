/*
 * Connects the settings panel's controls to the audio mixer, vibration, quality level, language
 * and key-value store. SetControls subscribes the controls, OnFirstRun later pushes the stored
 * values into them, and from then on each control's event goes to a method that applies and stores
 * the change. Values read from the store are treated as untrusted input and checked for range and
 * for non-numbers. The ads volume has no mixer parameter here: a change is stored and flagged, and
 * closing the panel announces it through an event.
 */
#include "game/shell/Settings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Localization.h"
#include "engine/services/Vibration.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/shell/SettingsActions.h"

using engine::Log;
using engine::Prefs;

namespace {
constexpr float kSilentVolumeDecibels = -60;  // dB at volume 0
constexpr float kVolumeRangeDecibels = 60;    // dB from volume 0 to volume 1

std::string Text(float value) {
    return engine::FormatShortest(value);
}
}  // namespace

// The scale is linear in decibels: 0.75 gives 60 × 0.75 − 60 = −15 dB, and 0.5 gives −30 dB.
float VolumeToDecibels(float volume) {
    // A non-number would pass through std::clamp; the caller has already refused it.
    return kVolumeRangeDecibels * std::clamp(volume, 0.0f, 1.0f) + kSilentVolumeDecibels;
}

void Settings::OnCreated() {
    _qualityLelels = engine::Application::QualityLevelNames();
}

// Must run after OnCreated, which fills the level names that set the quality slider's range, and
// before OnFirstRun, which writes the stored values into the controls kept here.
void Settings::SetControls(const SettingsControls& c) {
    _musicVolume = c.musicVolume;
    _soundVolume = c.soundVolume;
    _adsVolume = c.adsVolume;
    _vibroEnabled = c.vibroEnabled;
    _qualityLevel = c.qualityLevel;
    _versionText = c.versionText;
    _showFps = c.showFps;
    _panel = c.panel;
    if (c.musicVolume)
        _musicChanged =
            c.musicVolume->onValueChanged.Subscribe([this](float v) { ChangeMusicVolume(v); });
    if (c.soundVolume)
        _soundChanged =
            c.soundVolume->onValueChanged.Subscribe([this](float v) { ChangeSFXVolume(v); });
    if (c.adsVolume)
        _adsChanged =
            c.adsVolume->onValueChanged.Subscribe([this](float v) { ChangeAdsVolume(v); });
    if (c.vibroEnabled)
        _vibroChanged =
            c.vibroEnabled->onValueChanged.Subscribe([this](bool on) { ToggleVibro(on); });
    if (c.qualityLevel) {
        // One step per quality level, so the slider never names a level that is not there.
        const int levels = static_cast<int>(_qualityLelels.size());
        c.qualityLevel->SetWholeNumbers(true);
        c.qualityLevel->SetMinValue(0);
        // Three levels give a slider from 0 to 2; with no levels the range collapses to 0..0
        // instead of ending at -1.
        c.qualityLevel->SetMaxValue(static_cast<float>(std::max(0, levels - 1)));
        _qualityChanged =
            c.qualityLevel->onValueChanged.Subscribe([this](float v) { ChangeLevel(v); });
    }
    if (c.languageButton)
        _languageClicked = c.languageButton->onClick.Subscribe([this] { NextLanguage(); });
    if (c.showFps)
        _showFpsChanged =
            c.showFps->onValueChanged.Subscribe([this](bool on) { ToggleShowFps(on); });
    if (c.closeButton)
        _closed = c.closeButton->onClick.Subscribe([this] {
            if (engine::SceneObject* panel = _panel.Get()) panel->SetActive(false);
            CloseSettings();
        });
}

// Reads a volume that can be used as it is: a non-number becomes the fallback, anything else is
// pulled into min..1, so a stored 1.4 comes back as 1 with a warning. The non-number test comes
// first because a NaN would pass through the clamp unchanged.
float Settings::StoredVolume(std::string_view key, float fallback, float min) {
    const float stored = Prefs::GetFloat(key, fallback);
    if (!std::isfinite(stored)) {
        Log::Warning("Settings: stored " + std::string(key) + " is not a number; using " +
                     Text(fallback));
        return fallback;
    }
    const float clamped = std::clamp(stored, min, 1.0f);
    if (clamped != stored)
        Log::Warning("Settings: stored " + std::string(key) + " " + Text(stored) + " is outside " +
                     Text(min) + "..1; using " + Text(clamped));
    return clamped;
}

void Settings::OnFirstRun() {
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
    engine::Application::SetVSync(false);
    engine::Application::SetScreenSleepAllowed(false);

    const float music = StoredVolume(kMusicVolumeKey, kDefaultVolume, 0);
    if (engine::Slider* slider = _musicVolume.Get()) slider->SetValue(music);
    // Called directly as well, so the volume reaches the mixer even when there is no slider to
    // report a change.
    ChangeMusicVolume(music);

    const float sound = StoredVolume(kSFXVolumeKey, kDefaultVolume, 0);
    if (engine::Slider* slider = _soundVolume.Get()) slider->SetValue(sound);
    ChangeSFXVolume(sound);

    const float ads = StoredVolume(kAdsVolumeKey, kDefaultAdsVolume, kMinAdsVolume);
    if (engine::Slider* slider = _adsVolume.Get()) slider->SetValue(ads);
    // Restoring the slider is not a change of the player's.
    _isAdsVolumeChanged = false;

    // A missing key counts as on; a stored number other than 1 counts as off.
    const bool vibro = Prefs::GetInt(kVibroEnabledKey, 1) == 1;
    if (engine::Toggle* toggle = _vibroEnabled.Get()) toggle->SetIsOn(vibro);
    ToggleVibro(vibro);

    const float quality = Prefs::GetFloat(kQualityLevelKey, kDefaultQualityLevel);
    if (engine::Slider* slider = _qualityLevel.Get()) slider->SetValue(quality);
    ChangeLevel(quality);

    if (engine::Text* text = _versionText.Get()) text->SetText(engine::Application::Version());

    // Only the toggle follows the store here: the readout reads the key itself when created.
    if (engine::Toggle* toggle = _showFps.Get())
        toggle->SetIsOn(Prefs::GetInt(SettingsActions::kShowFpsKey, 0) == 1);
}

// The key names both the mixer parameter and the stored entry, so the two must stay the same. The
// mixer gets the clamped decibel value while the store keeps the volume as given; StoredVolume
// brings it into range on the next start.
void Settings::ChangeVolume(std::string_view key, float volume) {
    if (!std::isfinite(volume)) {
        Log::Warning("Settings: " + std::string(key) + " is not a number; ignored");
        return;
    }
    if (_audioMixer) _audioMixer->SetFloat(key, VolumeToDecibels(volume));
    Prefs::SetFloat(key, volume);
}

void Settings::ChangeMusicVolume(float volume) {
    ChangeVolume(kMusicVolumeKey, volume);
}
void Settings::ChangeSFXVolume(float volume) {
    ChangeVolume(kSFXVolumeKey, volume);
}

void Settings::ChangeAdsVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Warning("Settings: AdsVolume is not a number; ignored");
        return;
    }
    // The floor keeps the stored value above zero: a slider at 0 is saved as 0.001.
    Prefs::SetFloat(kAdsVolumeKey, std::clamp(volume, kMinAdsVolume, 1.0f));
    _isAdsVolumeChanged = true;
}

void Settings::ToggleVibro(bool enabled) {
    engine::Vibration::SetEnabled(enabled);
    Prefs::SetInt(kVibroEnabledKey, enabled ? 1 : 0);
}

// Acts on the mixer alone and leaves the stored volume untouched, so the next ChangeSFXVolume
// replaces whatever level was set here. Off is −80 dB, lower than the −60 dB the slider reaches at
// 0.
void Settings::ToggleSFX(bool enabled) {
    if (_audioMixer)
        _audioMixer->SetFloat(kSFXVolumeKey, enabled ? kSFXOnDecibels : kSFXOffDecibels);
}

// The value is stored as given, and only the index passed to the application is limited. With
// three levels, 1.9 selects level 1 without a warning, while 5 selects level 2 with one.
void Settings::ChangeLevel(float levelValue) {
    if (!std::isfinite(levelValue)) {
        Log::Warning("Settings: quality level is not a number; using " +
                     Text(kDefaultQualityLevel));
        levelValue = kDefaultQualityLevel;
    }
    Prefs::SetFloat(kQualityLevelKey, levelValue);
    // The stored value is outside input: a level that does not exist must not be used.
    const int last = static_cast<int>(_qualityLelels.size()) - 1;
    // Truncation and clamping are done in double before the cast, because converting a float too
    // large for int is undefined behaviour.
    const double truncated = std::trunc(static_cast<double>(levelValue));
    const int index =
        static_cast<int>(std::clamp(truncated, 0.0, static_cast<double>(std::max(0, last))));
    // Compared with the truncated value, so dropping a fraction alone does not count as out of
    // range.
    if (static_cast<double>(index) != truncated)
        Log::Warning("Settings: quality level " + Text(levelValue) + " is outside 0.." +
                     engine::FormatInt(last) + "; using " + engine::FormatInt(index));
    engine::Application::SetQualityLevel(index);
}

void Settings::ChangeLanguage(std::string_view code) {
    if (!engine::Localization::Current().SetLanguage(code)) {
        Log::Warning("Settings: no texts in language \"" + std::string(code) + "\"; unchanged");
        return;
    }
    // Reached only once the language has been switched, so a code without texts is not stored.
    Prefs::SetString(kLanguageKey, code);
}

void Settings::NextLanguage() {
    const std::vector<std::string> codes = engine::Localization::Current().Languages();
    if (codes.empty()) return;
    const auto current =
        std::find(codes.begin(), codes.end(), engine::Localization::Current().Language());
    // Wraps around: of three codes, the second leads to the third and the third to the first. A
    // current language that is not in the list also leads to the first.
    const auto next =
        current == codes.end() || current + 1 == codes.end() ? codes.begin() : current + 1;
    ChangeLanguage(*next);
}

void Settings::ToggleShowFps(bool shown) {
    // Stored before the event is raised, so a listener that reads the key already finds the new
    // value.
    Prefs::SetInt(SettingsActions::kShowFpsKey, shown ? 1 : 0);
    SettingsActions::ShowFpsChanged.Raise(shown);
}

void Settings::CloseSettings() {
    if (!_isAdsVolumeChanged) return;
    // Cleared before raising, so a listener that calls CloseSettings again does not raise the
    // event a second time, and a change it makes to the ads volume stays flagged for the next
    // close.
    _isAdsVolumeChanged = false;
    ChangedAdsVolumeEvent.Raise();
}

void Settings::Open() {
    if (engine::SceneObject* panel = _panel.Get()) panel->SetActive(true);
}

void Settings::BindOpenButton(engine::Button& button) {
    // There is a single member for this subscription, so binding another button replaces the one
    // held for the previous button.
    _opened = button.onClick.Subscribe([this] { Open(); });
}
