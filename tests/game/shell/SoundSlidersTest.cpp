// The settings panel's Music and Sound sliders change what is heard: the level of the
// music and of a sound effect on the null device, moved through the sliders themselves
// (slider -> Settings -> the mixer's exposed parameters -> the groups' gains).
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "MusicTestKit.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/scene/AudioSource.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Slider.h"
#include "game/shell/Settings.h"
#include "game/shell/sounds/GameSounds.h"

namespace shelltest {
namespace {

class SoundSliders : public SoundShellFixture {
protected:
    void SetUp() override {
        BootWithSound(1);
        // A sound effect that keeps playing, on a source that names no group of its own.
        effect = world->CreateObject("Effect").AddComponent<engine::AudioSource>(
            engine::AudioSourceDef{.clip = Audio().Clip(sounds::kExplosion), .loop = true}, true);
        Run(1.2f);  // the menu loop has faded in
        ASSERT_EQ(VoicesIn("Music").size(), 1u);
        ASSERT_EQ(VoicesIn("SFX").size(), 1u);
        musicWindow = Audio().Clip(sounds::kMusicLoop)->Length();
        sfxWindow = Audio().Clip(sounds::kExplosion)->Length();
    }
    engine::Slider& SliderNamed(std::string_view name) {
        return *View(std::string(name) + " Slider").GetComponent<engine::Slider>();
    }
    // Moves a slider as the player does and lets a frame pass.
    void Move(std::string_view slider, float value) {
        SliderNamed(slider).SetValue(value);
        Frame();
    }
    // What is heard of each group, over one whole loop of what it plays (so it measures the
    // same wherever the loop is).
    float Music() const { return Heard("Music", musicWindow); }
    float Effects() const { return Heard("SFX", sfxWindow); }

    engine::AudioSource* effect = nullptr;
    float musicWindow = 0, sfxWindow = 0;
};

TEST_F(SoundSliders, EachSliderSetsTheLevelOfItsOwnGroupOnly) {
    EXPECT_EQ(effect->Group(), "SFX");
    // Both at full first: the levels every step is held to.
    Move("Music", 1);
    Move("Sound", 1);
    const float fullMusic = Music(), fullEffects = Effects();
    ASSERT_GT(fullMusic, 0.01f);
    ASSERT_GT(fullEffects, 0.01f);

    struct Step {
        const char* slider;
        float value;
        float musicDb, effectsDb;  // the groups' volumes it gives (the settings' decibel mapping)
    };
    // slider   value -> Music dB  SFX dB
    const Step steps[] = {
        {"Music", 0, -60, 0}, {"Music", 0.25f, -45, 0}, {"Music", 0.5f, -30, 0}, {"Music", 1, 0, 0},
        {"Sound", 0, 0, -60}, {"Sound", 0.25f, 0, -45}, {"Sound", 0.5f, 0, -30}, {"Sound", 1, 0, 0},
    };
    float lastMusic = fullMusic, lastEffects = fullEffects;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.slider << " " << s.value);
        Move(s.slider, s.value);
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(s.slider == std::string_view("Music")
                                                    ? Settings::kMusicVolumeKey
                                                    : Settings::kSFXVolumeKey,
                                                -1),
                        s.value);
        const float music = Music(), effects = Effects();
        const float wantMusic = fullMusic * engine::DecibelToGain(s.musicDb);
        const float wantEffects = fullEffects * engine::DecibelToGain(s.effectsDb);
        EXPECT_NEAR(music, wantMusic, wantMusic * 1e-2f);
        EXPECT_NEAR(effects, wantEffects, wantEffects * 1e-2f);
        const bool musicMoved = s.slider == std::string_view("Music");
        float& moved = musicMoved ? lastMusic : lastEffects;
        const float now = musicMoved ? music : effects;
        const float other = musicMoved ? effects : music;
        const float otherBefore = musicMoved ? lastEffects : lastMusic;
        if (s.value == 0) {
            // The bottom of the slider is -60 dB: out of hearing, far under anything else.
            EXPECT_LT(now, 1e-3f) << "audible at 0";
            EXPECT_LT(20 * std::log10(now / (musicMoved ? fullMusic : fullEffects)), -59.0f);
        } else {
            EXPECT_GT(now, moved) << "not louder than the step before";
        }
        EXPECT_NEAR(other, otherBefore, otherBefore * 1e-3f) << "the other group moved";
        moved = now;
    }
}

// The values the player left are applied at the next start, before anything plays.
TEST_F(SoundSliders, StoredVolumesAreWhatTheNextStartPlaysAt) {
    Move("Music", 0.5f);
    Move("Sound", 0.25f);
    const float halfMusic = Music();
    BootWithSound(1);
    Run(1.2f);
    EXPECT_FLOAT_EQ(SliderNamed("Music").Value(), 0.5f);
    EXPECT_FLOAT_EQ(*Audio().Mixer().GetFloat("MusicVolume"), -30);
    EXPECT_FLOAT_EQ(*Audio().Mixer().GetFloat("SFXVolume"), -45);
    EXPECT_NEAR(Music(), halfMusic, halfMusic * 1e-3f);
}

}  // namespace
}  // namespace shelltest
