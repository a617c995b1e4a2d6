#include "engine/audio/openal/OpenALAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

AudioClipPtr Tone(const std::string& name, float seconds) {
    constexpr int kRate = 8000;
    std::vector<float> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 16 < 8) ? 0.3f : -0.3f;
    return AudioClip::Create(name, kRate, std::move(samples));
}

// The real device code on the silent output driver (see SilentOutput.cpp).
class OpenALDevice : public ::testing::Test {
protected:
    void SetUp() override { Open({}); }
    void Open(const OpenALDeviceDef& def) {
        std::string error;
        device = OpenALAudioDevice::Open(def, error);
        if (!device) GTEST_SKIP() << "no audio output: " << error;
    }
    std::unique_ptr<OpenALAudioDevice> device;
    AudioClipPtr longClip = Tone("long", 5.0f);
};

TEST_F(OpenALDevice, VoicesCarryGainPitchAndLoopingToTheSource) {
    VoiceId id = device->Start({.clip = longClip,
                                .gain = 0.25f,
                                .pitch = 1.5f,
                                .loop = true,
                                .group = "SFX",
                                .volume = 0.5f});
    ASSERT_NE(id, 0u);
    auto info = device->Inspect(id);
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(device->IsPlaying(id));
    EXPECT_FLOAT_EQ(info->gain, 0.25f);
    EXPECT_FLOAT_EQ(info->pitch, 1.5f);
    EXPECT_TRUE(info->loop);
    EXPECT_EQ(info->clip, "long");
    EXPECT_EQ(info->group, "SFX");

    device->SetGain(id, 0.75f);
    device->SetPitch(id, 0.0f);  // refused by the output, so the lowest it takes
    device->SetLoop(id, false);
    info = device->Inspect(id);
    ASSERT_TRUE(info.has_value());
    EXPECT_FLOAT_EQ(info->gain, 0.75f);
    EXPECT_GT(info->pitch, 0.0f);
    EXPECT_LT(info->pitch, 0.05f);
    EXPECT_FALSE(info->loop);

    device->Stop(id);
    EXPECT_FALSE(device->IsPlaying(id));
    EXPECT_FALSE(device->Inspect(id).has_value());
}

TEST_F(OpenALDevice, AShortClipEndsAndItsVoiceIsReused) {
    VoiceId id = device->Start({.clip = Tone("tick", 0.02f)});
    ASSERT_NE(id, 0u);
    // The output plays in real time; a 20 ms clip is long over well within this bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (device->IsPlaying(id) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        device->Update(0.005f);
    }
    EXPECT_FALSE(device->IsPlaying(id));
    EXPECT_NE(device->Start({.clip = longClip}), 0u);
}

TEST_F(OpenALDevice, ClipsAreUploadedOnceAndDroppedWhenGone) {
    auto clip = Tone("shared", 0.5f);
    VoiceId a = device->Start({.clip = clip});
    VoiceId b = device->Start({.clip = clip});
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(device->BufferCount(), 1);

    device->Stop(a);
    device->Stop(b);
    clip.reset();
    device->Update(0.0f);
    EXPECT_EQ(device->BufferCount(), 0);
}

TEST_F(OpenALDevice, BadClipsStartNothing) {
    EXPECT_EQ(device->Start({}), 0u);
    EXPECT_EQ(device->Start({.clip = AudioClip::Create("empty", 8000, {})}), 0u);
}

TEST_F(OpenALDevice, PausingHoldsVoicesAndResumingGoesOn) {
    VoiceId id = device->Start({.clip = longClip});
    ASSERT_NE(id, 0u);
    device->SetPaused(true);
    VoiceId started = device->Start({.clip = longClip});
    const float heldAt = device->Inspect(id)->time;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(device->Inspect(id)->time, heldAt);
    EXPECT_EQ(device->Inspect(started)->time, 0.0f);
    EXPECT_TRUE(device->IsPlaying(id));
    EXPECT_TRUE(device->IsPlaying(started));
    device->SetPaused(false);
    device->Update(0.0f);
    EXPECT_TRUE(device->IsPlaying(id));
    EXPECT_TRUE(device->IsPlaying(started));
}

TEST_F(OpenALDevice, WhenFullTheOldestOneShotMakesRoom) {
    device.reset();
    Open({.maxVoices = 2});
    struct Case {
        bool loops;
        bool thirdStarts;
    };
    // Two voices already playing, both looping or not, then a third asks.
    const Case cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        LogCapture log;
        VoiceId first = device->Start({.clip = longClip, .loop = c.loops});
        VoiceId second = device->Start({.clip = longClip, .loop = c.loops});
        VoiceId third = device->Start({.clip = longClip, .oneShot = true});
        EXPECT_EQ(third != 0, c.thirdStarts);
        EXPECT_EQ(device->IsPlaying(first), !c.thirdStarts);
        EXPECT_TRUE(device->IsPlaying(second));
        EXPECT_EQ(log.Count("no free voice", LogLevel::Warning), c.thirdStarts ? 0 : 1);
        for (VoiceId id : {first, second, third}) device->Stop(id);
    }
}

TEST_F(OpenALDevice, TheHeardGainIsVolumeTimesGroupGain) {
    OpenALAudioDevice* output = device.get();
    AudioSystem system(std::move(device));
    const AudioGroupId sfx = *system.Mixer().FindGroup("SFX");
    system.Mixer().SetFloat("SFXVolume", -6.0206f);
    VoiceId id = system.PlayVoice({.clip = longClip, .group = sfx, .volume = 0.5f, .loop = true});
    ASSERT_NE(id, 0u);
    EXPECT_NEAR(output->Inspect(id)->gain, 0.25f, 1e-4f);

    system.Mixer().SetFloat("SFXVolume", -80);
    system.Update(0.0f);
    EXPECT_EQ(output->Inspect(id)->gain, 0.0f);
    EXPECT_TRUE(system.IsVoicePlaying(id));  // muted, not stopped
}

}  // namespace
}  // namespace engine
