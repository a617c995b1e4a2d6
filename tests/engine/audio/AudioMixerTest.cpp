/*
 * Pins down the mixer's arithmetic and its rules for groups and parameters, without a device or
 * any sound. Levels go in as decibels through SetFloat, by parameter name, and come out as linear
 * gain through GroupGain, by group id, multiplied along the chain of parents. Bad input has to
 * leave a working mixer and a warning behind, and Revision shows whether a level really moved.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(DecibelToGain, MapsLevelsToLinearGain) {
    struct Case {
        float decibels;
        float gain;
    };
    // The rows follow 10^(dB/20), so -20 gives 0.1. At -80 the formula would give 0.0001, but the
    // level is cut to silence there, while -79.9 still has its computed gain. NaN also ends as
    // silence.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // decibels -> linear gain
    const Case cases[] = {
        {0.0f, 1.0f},       {-6.0206f, 0.5f}, {6.0206f, 2.0f},      {-20.0f, 0.1f},
        {-15.0f, 0.17783f}, {-60.0f, 0.001f}, {-79.9f, 1.0116e-4f}, {-80.0f, 0.0f},
        {-100.0f, 0.0f},    {nan, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decibels);
        // The tolerance is 0.1% of the expected gain. The added 1e-9 leaves a little room where
        // the expected gain is 0 and still fails a gain of 0.0001 at -80 dB.
        EXPECT_NEAR(DecibelToGain(c.decibels), c.gain, c.gain * 1e-3f + 1e-9f);
    }
}

TEST(DecibelToGain, GainToDecibelIsItsInverseAboveSilence) {
    // The smallest gain, 2e-4, is about -74 dB. It has to stay above the -80 dB floor, below which
    // the round trip gives 0.
    for (float gain : {2.0f, 1.0f, 0.5f, 0.1778f, 0.001f, 2e-4f}) {
        SCOPED_TRACE(gain);
        EXPECT_NEAR(DecibelToGain(GainToDecibel(gain)), gain, gain * 1e-4f);
    }
    // Zero and negative gains have no usable logarithm, and 1e-9 would be -180 dB. All three give
    // exactly the floor, not an infinity, a NaN or a lower number.
    EXPECT_EQ(GainToDecibel(0.0f), kSilentDecibels);
    EXPECT_EQ(GainToDecibel(-1.0f), kSilentDecibels);
    EXPECT_EQ(GainToDecibel(1e-9f), kSilentDecibels);
}

TEST(AudioMixer, StandardLayoutExposesTheGameParametersAtZeroDecibels) {
    AudioMixer mixer = AudioMixer::Standard();
    for (const char* parameter : {"MasterVolume", "MusicVolume", "SFXVolume", "AdsVolume"}) {
        SCOPED_TRACE(parameter);
        ASSERT_TRUE(mixer.GetFloat(parameter).has_value());
        EXPECT_EQ(*mixer.GetFloat(parameter), 0.0f);
    }
    for (const char* group : {"Master", "Music", "SFX", "Ads"}) {
        SCOPED_TRACE(group);
        auto id = mixer.FindGroup(group);
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(mixer.GroupName(*id), group);
        EXPECT_EQ(mixer.GroupGain(*id), 1.0f);
    }
}

// Master -> SFX -> UI (a child of a child), with Music beside SFX.
class NestedMixer : public ::testing::Test {
protected:
    void SetUp() override {
        // SFX must already exist when UI names it as parent, since a group with an unknown parent
        // is hung under Master instead. The standard layout provides it.
        mixer.AddGroup({.name = "UI", .parent = "SFX", .parameter = "UIVolume"});
        sfx = *mixer.FindGroup("SFX");
        ui = *mixer.FindGroup("UI");
        music = *mixer.FindGroup("Music");
    }
    AudioMixer mixer = AudioMixer::Standard();
    AudioGroupId sfx = 0, ui = 0, music = 0;
};

TEST_F(NestedMixer, GroupGainMultipliesAlongTheParents) {
    struct Case {
        float master, sfxDb, uiDb;  // dB
        float sfxGain, uiGain, musicGain;
    };
    // master  sfx      ui        -> sfx    ui      music
    const Case cases[] = {
        {0, 0, 0, 1, 1, 1},
        {-6.0206f, 0, 0, 0.5f, 0.5f, 0.5f},
        {-6.0206f, -6.0206f, 0, 0.25f, 0.25f, 0.5f},
        {0, -6.0206f, -20, 0.5f, 0.05f, 1},
        {-80, 0, 0, 0, 0, 0},
        {0, -80, 0, 0, 0, 1},
        {0, 0, -80, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.master << " " << c.sfxDb << " " << c.uiDb);
        // All three levels are set for each row, so nothing carries over from the row before.
        ASSERT_TRUE(mixer.SetFloat("MasterVolume", c.master));
        ASSERT_TRUE(mixer.SetFloat("SFXVolume", c.sfxDb));
        ASSERT_TRUE(mixer.SetFloat("UIVolume", c.uiDb));
        EXPECT_NEAR(mixer.GroupGain(sfx), c.sfxGain, 1e-4f);
        // With SFX at -6.0206 dB and UI at -20 dB, UI comes out at 0.5 x 0.1 = 0.05, while Music,
        // on another branch, stays at 1.
        EXPECT_NEAR(mixer.GroupGain(ui), c.uiGain, 1e-4f);
        EXPECT_NEAR(mixer.GroupGain(music), c.musicGain, 1e-4f);
    }
}

TEST_F(NestedMixer, SetFloatClampsToTheUsableRange) {
    struct Case {
        float set, stored;
    };
    // set -> stored (dB)
    const Case cases[] = {{-15, -15}, {20, 20}, {45, 20}, {-80, -80}, {-500, -80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // A value out of range is still accepted and the call returns true: 45 is stored as 20 and
        // -500 as -80. The refusals tested below are for other kinds of input.
        ASSERT_TRUE(mixer.SetFloat("SFXVolume", c.set));
        EXPECT_EQ(*mixer.GetFloat("SFXVolume"), c.stored);
    }
}

TEST_F(NestedMixer, RefusesUnknownParametersAndNonFiniteValues) {
    struct Case {
        const char* parameter;
        float value;
        const char* logged;
    };
    // Negative infinity could pass for silence, but it is refused like NaN and not clamped to -80.
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"VoiceVolume", -3, "no parameter \"VoiceVolume\""},
        {"SFX", -3, "no parameter \"SFX\""},  // a group name is not a parameter
        {"SFXVolume", std::numeric_limits<float>::quiet_NaN(), "non-finite"},
        {"SFXVolume", -inf, "non-finite"},
    };
    // A level other than the default, so a refused call that reset or overwrote it would show.
    ASSERT_TRUE(mixer.SetFloat("SFXVolume", -15));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        LogCapture log;
        // Read before the refused call, which must not count as a change.
        const auto revision = mixer.Revision();
        EXPECT_FALSE(mixer.SetFloat(c.parameter, c.value));
        EXPECT_EQ(log.Count(c.logged, LogLevel::Warning), 1);
        EXPECT_EQ(*mixer.GetFloat("SFXVolume"), -15.0f);
        EXPECT_EQ(mixer.Revision(), revision);
    }
    EXPECT_FALSE(mixer.GetFloat("VoiceVolume").has_value());
    // An id that belongs to no group gives silence, not full gain.
    EXPECT_EQ(mixer.GroupGain(99), 0.0f);
    EXPECT_EQ(mixer.GroupGain(-1), 0.0f);
}

TEST_F(NestedMixer, RevisionMovesOnlyWhenALevelChanges) {
    const auto start = mixer.Revision();
    mixer.SetFloat("SFXVolume", 0);  // already 0
    EXPECT_EQ(mixer.Revision(), start);
    mixer.SetFloat("SFXVolume", -3);
    EXPECT_GT(mixer.Revision(), start);
}

TEST(AudioMixer, BadGroupDefinitionsAreLoggedAndKeptSafe) {
    AudioMixer mixer = AudioMixer::Standard();
    LogCapture log;

    const AudioGroupId sfx = *mixer.FindGroup("SFX");
    // A name already taken gives back the id of the existing group, and the new definition is
    // dropped whole, so its parameter "Other" is not exposed either.
    EXPECT_EQ(mixer.AddGroup({.name = "SFX", .parameter = "Other"}), sfx);
    EXPECT_EQ(log.Count("already exists", LogLevel::Warning), 1);
    EXPECT_FALSE(mixer.GetFloat("Other").has_value());

    const AudioGroupId orphan = mixer.AddGroup({.name = "Voice", .parent = "Nowhere"});
    EXPECT_EQ(log.Count("unknown parent \"Nowhere\"", LogLevel::Warning), 1);
    // Silencing Master shows where the orphan went: its gain falls to 0 only if Master is among
    // its parents.
    mixer.SetFloat("MasterVolume", -80);
    EXPECT_EQ(mixer.GroupGain(orphan), 0.0f);  // it hangs under Master
    mixer.SetFloat("MasterVolume", 0);

    // The group is still made, but it does not get the parameter that SFX already has. It
    // therefore stays at gain 1 when SFXVolume goes to -80.
    const AudioGroupId twin = mixer.AddGroup({.name = "Twin", .parameter = "SFXVolume"});
    EXPECT_EQ(log.Count("already exposed", LogLevel::Warning), 1);
    mixer.SetFloat("SFXVolume", -80);
    EXPECT_EQ(mixer.GroupGain(twin), 1.0f);  // the parameter still drives SFX only
    EXPECT_EQ(mixer.GroupGain(sfx), 0.0f);
}

}  // namespace
}  // namespace engine
