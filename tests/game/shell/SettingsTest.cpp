/*
 * Launches the settings panel in a small world and checks how a choice travels from a control to
 * the stored preferences, the mixer and the application-wide switches, and back again at the next
 * launch. Start() plays one launch: it replaces the world, builds the panel and ticks one frame.
 * The preference store outlives the world, so values written before Start() act as an earlier
 * run's choices, and a second Start() acts as a restart. The tables feed in out-of-range and
 * non-finite values. Preferences, quality level, frame rate, sleep and vibration are process-wide,
 * so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ShellTestKit.h"
#include "engine/audio/AudioDeviceFactory.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/services/Vibration.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/shell/Settings.h"
#include "game/shell/SettingsPanel.h"
#include "game/shell/sounds/GameSounds.h"

namespace {
using shelltest::FindAnywhere;
// NaN compares false with every number, so it has no nearest bound to be clamped to; the tables
// below expect a default for it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() { engine::Prefs::DeleteAll(); }
    ~SettingsFixture() override {
        // The world goes first, so anything its objects might store while being destroyed is wiped
        // by the next line.
        world.reset();
        engine::Prefs::DeleteAll();
        // The first-start test expects level 1 without storing one, so a level 0 or 2 left by a
        // quality case must not carry over.
        engine::Application::SetQualityLevel(1);
        engine::Application::SetTargetFrameRate(60);
        engine::Application::SetScreenSleepAllowed(true);
        engine::Vibration::SetEnabled(true);
    }
    // An app start: the settings panel and its first frame. The world's sound system is
    // slow to make, so most starts hand the panel a mixer of their own.
    Settings& Start(bool worldSound = false) {
        // Assigning the new world directly would construct it while the old one is still alive;
        // the reset keeps the two from overlapping.
        world.reset();
        world = std::make_unique<engine::World>();
        // The sound system is in place before the panel is built. No mixer is handed over on this
        // path, yet the first-start test reads the restored volumes from the world's own mixer.
        if (worldSound)
            world->AddSystem<engine::AudioWorld>(engine::CreateAudioDevice(false),
                                                 sounds::BuildGameSoundBank());
        views = BuildSettings(*world);
        mixer = worldSound ? &world->GetSystem<engine::AudioWorld>()->Mixer() : &ownMixer;
        if (!worldSound) views.settings->SetAudioMixer(&ownMixer);
        world->Tick(1.0f / 60.0f);
        return *views.settings;
    }
    // Finds hidden objects too, since the search does not look at the active state. The name must
    // exist and its object must carry a T, because both pointers are dereferenced.
    template <class T>
    T& Control(std::string_view name) {
        engine::SceneObject* object = FindAnywhere(*world, name);
        EXPECT_NE(object, nullptr) << name;
        return *object->GetComponent<T>();
    }
    // The parameter must be one the mixer knows, as the result is dereferenced unchecked.
    float Decibels(std::string_view parameter) { return *mixer->GetFloat(parameter); }

    engine::AudioMixer ownMixer = engine::AudioMixer::Standard();
    engine::AudioMixer* mixer = nullptr;
    std::unique_ptr<engine::World> world;
    // Refers to objects of the current world, so each Start() fills it anew.
    SettingsViews views;
};

struct DecibelCase {
    float volume;
    float decibels;
};
// The volume is held to 0..1, then dB = 60 * (volume - 1): 0.75 gives -15 and 0.5 gives -30, while
// -1 and 2 end at -60 and 0.
const DecibelCase kDecibels[] = {
    // volume  dB
    {-1, -60}, {0, -60}, {0.5f, -30}, {0.75f, -15}, {1, 0}, {2, 0},
};

TEST(VolumeMapping, IsLinearInDecibelsFromSilentToFull) {
    for (const auto& c : kDecibels)
        EXPECT_FLOAT_EQ(VolumeToDecibels(c.volume), c.decibels) << c.volume;
}

TEST_F(SettingsFixture, FirstStartAppliesTheDefaultsAndPacesFrames) {
    // These two start out different from what the panel should set, so the last checks pass only
    // if the start really changed them.
    engine::Application::SetScreenSleepAllowed(true);
    engine::Application::SetTargetFrameRate(0);
    Settings& settings = Start(true);
    EXPECT_FLOAT_EQ(Decibels("MusicVolume"), -15);
    EXPECT_FLOAT_EQ(Decibels("SFXVolume"), -15);
    EXPECT_FLOAT_EQ(Control<engine::Slider>("Music Slider").Value(), 0.75f);
    // The ads volume has a default of its own, 0.001, where music starts at 0.75.
    EXPECT_FLOAT_EQ(Control<engine::Slider>("Ads volume Slider").Value(), 0.001f);
    EXPECT_TRUE(Control<engine::Toggle>("Vibration Toggle").IsOn());
    EXPECT_EQ(engine::Application::QualityLevel(), 1);
    EXPECT_EQ(Control<engine::Text>("Version Value").GetText(), engine::Application::Version());
    EXPECT_FALSE(settings.IsAdsVolumeChanged()) << "restoring is not the player's change";
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    EXPECT_FALSE(engine::Application::VSync());
    EXPECT_FALSE(engine::Application::ScreenSleepAllowed());
}

TEST_F(SettingsFixture, ChoicesAreStoredAtOnceAndRestoredAtTheNextStart) {
    Start();
    // No frame is ticked between these changes and the checks, so storing and applying must happen
    // within the SetValue calls.
    Control<engine::Slider>("Music Slider").SetValue(0.5f);
    Control<engine::Slider>("Sound Slider").SetValue(0.25f);
    Control<engine::Slider>("Ads volume Slider").SetValue(0.6f);
    Control<engine::Toggle>("Vibration Toggle").SetIsOn(false);
    Control<engine::Slider>("Quality Slider").SetValue(2);
    EXPECT_FLOAT_EQ(Decibels("MusicVolume"), -30);
    EXPECT_FLOAT_EQ(Decibels("SFXVolume"), -45);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("MusicVolume"), 0.5f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("SFXVolume"), 0.25f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("AdsVolume"), 0.6f);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::Prefs::GetInt("VibroEnabled", -1), 0);
    EXPECT_FALSE(engine::Vibration::Enabled()) << "every vibration of the app is dropped";
    // The level is stored as a float although it is applied as an integer, which is why the
    // quality table can hold 2.7 or NaN.
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("QualityLevel"), 2);
    EXPECT_EQ(engine::Application::QualityLevel(), 2);

    // Moves the level away from 2, so the final check proves that the restart applied the stored
    // one.
    engine::Application::SetQualityLevel(0);
    Start();
    EXPECT_FLOAT_EQ(Control<engine::Slider>("Music Slider").Value(), 0.5f);
    EXPECT_FLOAT_EQ(Control<engine::Slider>("Sound Slider").Value(), 0.25f);
    EXPECT_FLOAT_EQ(Control<engine::Slider>("Ads volume Slider").Value(), 0.6f);
    EXPECT_FALSE(Control<engine::Toggle>("Vibration Toggle").IsOn());
    EXPECT_FLOAT_EQ(Control<engine::Slider>("Quality Slider").Value(), 2);
    EXPECT_FLOAT_EQ(Decibels("MusicVolume"), -30);
    EXPECT_FLOAT_EQ(Decibels("SFXVolume"), -45);
    EXPECT_EQ(engine::Application::QualityLevel(), 2);
}

struct StoredVolumeCase {
    const char* name;
    const char* key;
    float stored;
    float restored;
    bool logged;
};
// Finite values go to the nearer bound, as 1.7 to 1, while NaN and infinity fall back to the
// default, so infinity gives 0.75 and not 1. Both ads rows end at 0.001.
const StoredVolumeCase kStoredVolumes[] = {
    // name            key           stored  restored  logged
    {"MusicNegative", "MusicVolume", -0.5f, 0, true},
    {"MusicAboveOne", "MusicVolume", 1.7f, 1, true},
    {"MusicNaN", "MusicVolume", kNaN, 0.75f, true},
    {"SoundHalf", "SFXVolume", 0.5f, 0.5f, false},
    {"SoundInfinite", "SFXVolume", INFINITY, 0.75f, true},
    {"AdsNegative", "AdsVolume", -3, 0.001f, true},
    {"AdsNaN", "AdsVolume", kNaN, 0.001f, true},
};

class StoredVolume : public SettingsFixture,
                     public ::testing::WithParamInterface<StoredVolumeCase> {};

TEST_P(StoredVolume, IsClampedOrReplacedByItsDefault) {
    const StoredVolumeCase& c = GetParam();
    engine::Prefs::SetFloat(c.key, c.stored);
    // Capturing begins before the start, because the warnings are expected while the stored values
    // are being restored.
    engine::LogCapture log;
    Start();
    EXPECT_EQ(log.Count(std::string("stored ") + c.key, engine::LogLevel::Warning),
              c.logged ? 1 : 0);
    // For music and sound the key is also the mixer parameter's name. The ads volume drives no
    // mixer parameter, so only its slider is checked.
    if (std::string_view(c.key) != "AdsVolume") {
        EXPECT_FLOAT_EQ(Decibels(c.key), VolumeToDecibels(c.restored));
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(c.key), c.restored) << "the mended value is stored";
    }
    const char* slider = std::string_view(c.key) == "MusicVolume" ? "Music Slider"
                         : std::string_view(c.key) == "SFXVolume" ? "Sound Slider"
                                                                  : "Ads volume Slider";
    EXPECT_FLOAT_EQ(Control<engine::Slider>(slider).Value(), c.restored);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredVolume, ::testing::ValuesIn(kStoredVolumes),
                         [](const auto& p) { return std::string(p.param.name); });

struct QualityCase {
    const char* name;
    float value;
    int level;
    float stored;
    bool logged;
};
// Levels run from 0 to 2. A fraction is accepted silently, 2.7 giving level 2. With 7 and -1.5 the
// level is clamped and a warning logged, but the stored number stays as it was; only NaN is
// overwritten, by 1.
const QualityCase kQuality[] = {
    // name         value      level  stored afterwards  logged
    {"Fraction", 2.7f, 2, 2.7f, false}, {"Low", 0, 0, 0, false},
    {"PastTheTop", 7, 2, 7, true},      {"Negative", -1.5f, 0, -1.5f, true},
    {"NotANumber", kNaN, 1, 1, true},
};

class QualityLevel : public SettingsFixture, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(QualityLevel, AStoredLevelIsClampedToTheLevelsThereAre) {
    const QualityCase& c = GetParam();
    engine::Prefs::SetFloat("QualityLevel", c.value);
    engine::LogCapture log;
    Start();
    EXPECT_EQ(engine::Application::QualityLevel(), c.level);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("QualityLevel"), c.stored);
    EXPECT_EQ(log.Count("quality level", engine::LogLevel::Warning), c.logged ? 1 : 0);
}

TEST_P(QualityLevel, ARequestedLevelIsClampedTheSameWay) {
    const QualityCase& c = GetParam();
    Settings& settings = Start();
    engine::LogCapture log;
    // The value arrives as an argument here, after a start with nothing stored, so the table's
    // stored column plays no part.
    settings.ChangeLevel(c.value);
    EXPECT_EQ(engine::Application::QualityLevel(), c.level);
    EXPECT_EQ(log.Count("quality level", engine::LogLevel::Warning), c.logged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, QualityLevel, ::testing::ValuesIn(kQuality),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsFixture, TheQualitySliderSpansTheLevels) {
    Start();
    auto& slider = Control<engine::Slider>("Quality Slider");
    EXPECT_TRUE(slider.WholeNumbers());
    EXPECT_FLOAT_EQ(slider.MinValue(), 0);
    EXPECT_FLOAT_EQ(slider.MaxValue(),
                    static_cast<float>(engine::Application::QualityLevelNames().size() - 1));
}

struct VibroCase {
    int stored;
    bool on;
};
// Exactly 1 means on. Other numbers count as off and are rewritten as 0, so 5 is read back as 0.
const VibroCase kVibro[] = {
    // stored  on
    {1, true},
    {0, false},
    {5, false},
    {-1, false},
};

TEST_F(SettingsFixture, VibrationIsOnOnlyForAStoredOne) {
    for (const auto& c : kVibro) {
        engine::Prefs::SetInt("VibroEnabled", c.stored);
        Start();
        EXPECT_EQ(Control<engine::Toggle>("Vibration Toggle").IsOn(), c.on) << c.stored;
        EXPECT_EQ(engine::Vibration::Enabled(), c.on) << c.stored;
        EXPECT_EQ(engine::Prefs::GetInt("VibroEnabled", -1), c.on ? 1 : 0) << c.stored;
    }
}

TEST_F(SettingsFixture, ClosingAfterAnAdsVolumeChangeRaisesTheEventOnce) {
    Settings& settings = Start();
    int raised = 0;
    // The event is static and outlives the panel. The counter is declared before the subscription
    // and so destroyed after it, which keeps the captured reference valid.
    auto sub = Settings::ChangedAdsVolumeEvent.Subscribe([&] { ++raised; });
    Control<engine::Button>("Open Settings").Click();
    EXPECT_FALSE(views.panel->ActiveInHierarchy())
        << "the button works only while the shell shows it";
    views.settingsButton->SetActive(true);
    Control<engine::Button>("Open Settings").Click();
    EXPECT_TRUE(views.panel->ActiveInHierarchy());
    Control<engine::Slider>("Ads volume Slider").SetValue(0.4f);
    EXPECT_TRUE(settings.IsAdsVolumeChanged());
    Control<engine::Button>("Close").Click();
    EXPECT_FALSE(views.panel->ActiveInHierarchy());
    EXPECT_EQ(raised, 1);
    // Closing again without a new change must stay silent: the first close used up the pending
    // change.
    settings.CloseSettings();
    EXPECT_EQ(raised, 1);
    EXPECT_FLOAT_EQ(Decibels("AdsVolume"), 0) << "the ads volume never reaches the mixer";
}

TEST_F(SettingsFixture, SoundEffectsSwitchBetweenFullAndSilent) {
    Settings& settings = Start();
    settings.ToggleSFX(false);
    // Off is -80 dB, below the -60 dB the slider gives at 0, and on is 0 dB rather than the -15 dB
    // of the stored 0.75.
    EXPECT_FLOAT_EQ(Decibels("SFXVolume"), -80);
    settings.ToggleSFX(true);
    EXPECT_FLOAT_EQ(Decibels("SFXVolume"), 0);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("SFXVolume"), 0.75f) << "nothing is stored";
}

}  // namespace
