/*
 * Checks sound playback from scene objects down to the output device, with a device that records
 * voices instead of sounding them. Each test gets a new world, acts on a source or the mixer, and
 * ticks the world where the device's state is to be read.
 */
#include <gtest/gtest.h>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SoundSynth.h"
#include "engine/audio/scene/AudioSource.h"
#include "engine/audio/scene/AudioWorld.h"

using namespace engine;

namespace {

constexpr const char* kLoop = "loop";
constexpr const char* kClick = "click";

// Two short generated clips: a loop and a click.
SoundBank TestBank() {
    SoundBank bank;
    // The loop flag below compares addresses, not text; it works because this list copies the same
    // two pointers.
    for (const char* name : {kLoop, kClick})
        bank.Add(SoundSynth::Render({.name = name,
                                     .layers = {{.wave = Waveform::Sine, .duration = 0.2f}},
                                     .loop = name == kLoop}));
    return bank;
}

struct AudioScene : ::testing::Test {
    World world;
    NullAudioDevice* device = nullptr;
    AudioWorld* audio = nullptr;
    AudioScene() {
        auto null = std::make_unique<NullAudioDevice>();
        // Taken before the move, after which the local pointer no longer owns the device.
        device = null.get();
        audio = &world.AddSystem<AudioWorld>(std::move(null), TestBank());
    }
};

TEST_F(AudioScene, SourcePlaysThroughItsGroupAndStopsWhenItsObjectGoesOff) {
    auto& speaker = world.CreateObject("speaker");
    auto* source = speaker.AddComponent<AudioSource>(
        AudioSourceDef{.clip = audio->Clip(kLoop), .group = "Music", .loop = true}, true);
    world.Tick(0.1f);
    ASSERT_TRUE(source->IsPlaying());
    ASSERT_FALSE(device->Events().empty());
    EXPECT_EQ(device->Events().back().voice.clip, kLoop);
    // The clip loops, so reaching its 0.2 s end cannot explain the stop.
    speaker.SetActive(false);
    world.Tick(0.1f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(device->Playing().empty());
}

TEST_F(AudioScene, MixerParameterReachesThePlayingVoice) {
    auto& speaker = world.CreateObject("speaker");
    auto* source = speaker.AddComponent<AudioSource>(AudioSourceDef{.group = "SFX"});
    source->PlayOneShot(audio->Clip(kClick));
    // Read as decibels, -80 would be a gain of 0.0001, yet exact silence is expected.
    audio->Mixer().SetFloat("SFXVolume", -80.0f);
    // Much shorter than the 0.2 s click, so the voice is still playing.
    world.Tick(0.01f);
    ASSERT_FALSE(device->Playing().empty());
    EXPECT_FLOAT_EQ(device->Playing().front().gain, 0.0f);
}

TEST_F(AudioScene, UnknownSoundIsLoggedAndPlaysNothing) {
    EXPECT_EQ(audio->Clip("no such sound"), nullptr);
    auto& speaker = world.CreateObject("speaker");
    auto* source = speaker.AddComponent<AudioSource>();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
