#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class AudioMixer;
class Button;
class SceneObject;
class Slider;
class Text;
class Toggle;
}  // namespace engine

// The settings panel's controls, set on the scene object. Any of them may be missing.
struct SettingsControls {
    engine::Slider* musicVolume = nullptr;  // 0..1
    engine::Slider* soundVolume = nullptr;  // 0..1
    engine::Slider* adsVolume = nullptr;    // 0..1
    engine::Toggle* vibroEnabled = nullptr;
    engine::Slider* qualityLevel = nullptr;  // whole numbers over the quality levels
    engine::Text* versionText = nullptr;
    engine::Button* languageButton = nullptr;  // steps to the next language with a table
    engine::Toggle* showFps = nullptr;
    engine::Button* howToPlay = nullptr;   // also closes the panel
    engine::SceneObject* panel = nullptr;  // shown by Open, hidden by the close button
    engine::Button* closeButton = nullptr;
};

// A volume 0..1 as the mixer's decibels: 60 × clamp(v, 0, 1) − 60 (0 → −60 dB, 1 → 0 dB).
float VolumeToDecibels(float volume);

// The player's audio, vibration and quality choices, kept in the key-value store. When
// it first runs it fixes frame pacing, then restores every choice into its control and
// applies it; afterwards each control applies and stores its change at once. Stays
// active for the whole run (the panel it drives is shown and hidden below it).
class Settings : public engine::Component {
public:
    static constexpr std::string_view kMusicVolumeKey = "MusicVolume";
    static constexpr std::string_view kSFXVolumeKey = "SFXVolume";
    static constexpr std::string_view kAdsVolumeKey = "AdsVolume";
    static constexpr std::string_view kVibroEnabledKey = "VibroEnabled";
    static constexpr std::string_view kQualityLevelKey = "QualityLevel";
    // The language the player chose; absent while the system's language is followed.
    static constexpr std::string_view kLanguageKey = "Language";
    static constexpr float kDefaultVolume = 0.75f;
    static constexpr float kDefaultAdsVolume = 0.001f;
    static constexpr float kMinAdsVolume = 0.001f;
    static constexpr float kDefaultQualityLevel = 1;
    static constexpr int kTargetFrameRate = 60;    // frames/s
    static constexpr float kSFXOnDecibels = 0;     // dB
    static constexpr float kSFXOffDecibels = -80;  // dB

    static inline engine::Event<> ChangedAdsVolumeEvent;

    // Binds the controls' notifications to the operations below.
    void SetControls(const SettingsControls& controls);
    // The mixer exposing "MusicVolume" and "SFXVolume"; without one volumes are only stored.
    void SetAudioMixer(engine::AudioMixer* mixer) { _audioMixer = mixer; }

    void ChangeMusicVolume(float volume);
    void ChangeSFXVolume(float volume);
    void ChangeAdsVolume(float volume);
    void ToggleVibro(bool enabled);
    void ToggleSFX(bool enabled);
    void ChangeLevel(float levelValue);
    // Shows `code` at once and keeps it as the player's choice; an unknown code changes nothing.
    void ChangeLanguage(std::string_view code);
    // The language after the current one, in the order of Localization::Languages().
    void NextLanguage();
    // Stores SettingsActions::kShowFpsKey and raises SettingsActions::ShowFpsChanged.
    void ToggleShowFps(bool shown);
    // Raises ChangedAdsVolumeEvent once if the ads volume changed since the last close.
    void CloseSettings();
    void Open();
    // A button elsewhere (the shell's settings button) that opens the panel.
    void BindOpenButton(engine::Button& button);

    bool IsAdsVolumeChanged() const { return _isAdsVolumeChanged; }

protected:
    void OnCreated() override;
    void OnFirstRun() override;

private:
    void ChangeVolume(std::string_view key, float volume);
    static float StoredVolume(std::string_view key, float fallback, float min);

    // One entry per graphics quality level (the renderer's levels), indexed by level.
    std::vector<std::string> _qualityLelels;
    engine::AudioMixer* _audioMixer = nullptr;
    engine::Ref<engine::Slider> _musicVolume, _soundVolume, _adsVolume, _qualityLevel;
    engine::Ref<engine::Toggle> _vibroEnabled, _showFps;
    engine::Ref<engine::Text> _versionText;
    engine::Ref<engine::SceneObject> _panel;
    engine::Subscription _musicChanged, _soundChanged, _adsChanged, _vibroChanged, _qualityChanged,
        _closed, _opened, _languageClicked, _showFpsChanged;
    bool _isAdsVolumeChanged = false;
};
