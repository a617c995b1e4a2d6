#include "engine/audio/openal/OpenALAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

AudioClipPtr Tone(const std::string& name, float seconds) {
    constexpr int kRate = 8000;
    std::vector<float> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 16 < 8) ? 0.3f : -0.3f;
    return AudioClip::Create(name, kRate, std::move(samples));
}

// The same square wave made as it is played.
AudioClipPtr StreamedTone(const std::string& name, float seconds, bool loop = true) {
    return SoundSynth::Stream({.name = name,
                               .sampleRate = 8000,
                               .layers = {{.wave = Waveform::Square,
                                           .duration = seconds,
                                           .frequency = 500,
                                           .envelope = {0, 0, 1, 0}}},
                               .length = seconds,
                               .loop = loop,
                               .peak = 0.3f});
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

// Each case runs with the clip kept whole and with it streamed.
class OpenALClipKinds : public OpenALDevice, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        OpenALDevice::SetUp();
        if (GetParam()) longClip = StreamedTone("long", 5.0f);
    }
};

TEST_P(OpenALClipKinds, VoicesCarryGainPitchAndLoopingToTheSource) {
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
    LogCapture quiet;
    EXPECT_EQ(device->Start({}), 0u);
    EXPECT_EQ(device->Start({.clip = AudioClip::Create("empty", 8000, {})}), 0u);
    EXPECT_EQ(device->Start({.clip = AudioClip::Stream("empty", 8000, nullptr)}), 0u);
}

TEST_P(OpenALClipKinds, PausingHoldsVoicesAndResumingGoesOn) {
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

INSTANTIATE_TEST_SUITE_P(ResidentAndStreamed, OpenALClipKinds, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Streamed" : "Resident"; });

// Streamed voices: a 0.5 s loop at 8000 Hz goes through the device's queue of 0.4 s in
// pieces of 200 samples, so it needs refills to play on.
class OpenALStream : public OpenALDevice {
protected:
    static constexpr float kLoop = 0.5f;   // s
    static constexpr float kQueue = 0.4f;  // s the device keeps queued

    // Updates every 10 ms for `seconds` of real time; the voice's times as they were seen.
    std::vector<float> PlayFor(VoiceId id, float seconds) {
        std::vector<float> times;
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            device->Update(0.01f);
            EXPECT_TRUE(device->IsPlaying(id));
            if (auto info = device->Inspect(id)) times.push_back(info->time);
        }
        return times;
    }
    static int Wraps(const std::vector<float>& times) {
        int wraps = 0;
        for (size_t i = 1; i < times.size(); ++i)
            if (times[i] < times[i - 1]) ++wraps;
        return wraps;
    }
    static void SleepFor(float seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    }
    AudioClipPtr loop = StreamedTone("loop", kLoop);
};

TEST_F(OpenALStream, ALoopPlaysOnThroughRefillsAndRoundTheSeam) {
    VoiceId id = device->Start({.clip = loop, .loop = true});
    ASSERT_NE(id, 0u);
    const std::vector<float> times = PlayFor(id, 1.3f);  // three times the queue
    ASSERT_FALSE(times.empty());
    EXPECT_GE(Wraps(times), 2);
    EXPECT_LE(Wraps(times), 3);
    for (float t : times) {
        EXPECT_GE(t, 0.0f);
        EXPECT_LT(t, kLoop);
    }
    EXPECT_TRUE(device->Inspect(id)->loop);
}

TEST_F(OpenALStream, AVoiceThatRanDryGoesOnWhereItStopped) {
    VoiceId id = device->Start({.clip = loop, .loop = true});
    ASSERT_NE(id, 0u);
    SleepFor(kQueue + 0.3f);  // a long frame: the queue is played out
    EXPECT_TRUE(device->IsPlaying(id));
    EXPECT_NEAR(device->Inspect(id)->time, kQueue, 1e-3f);
    device->Update(0.7f);
    const std::vector<float> times = PlayFor(id, 0.3f);
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(Wraps(times), 1);  // from 0.4 s on, round the seam once within 0.3 s
}

TEST_F(OpenALStream, AStreamThatDoesNotLoopPlaysToItsEndAndNoFurther) {
    VoiceId id = device->Start({.clip = StreamedTone("once", 0.7f, false)});
    ASSERT_NE(id, 0u);
    SleepFor(kQueue + 0.2f);  // ran dry part way through: not the end
    EXPECT_TRUE(device->IsPlaying(id));
    const auto resumed = std::chrono::steady_clock::now();
    const auto deadline = resumed + std::chrono::seconds(5);
    while (device->IsPlaying(id) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        device->Update(0.01f);
    }
    EXPECT_FALSE(device->IsPlaying(id));
    // What was left (0.3 s) was heard after the gap, not skipped.
    EXPECT_GE(std::chrono::steady_clock::now() - resumed, std::chrono::milliseconds(250));
}

TEST_F(OpenALStream, TurningTheLoopOffEndsItWithinThePassOrTheQueue) {
    struct Case {
        float from, to;     // s into the loop when the loop is turned off
        float least, most;  // s it plays on after that
    };
    // Early in a pass the rest of it is heard; late, the next pass's start is already
    // queued and heard, but nothing after it.
    const Case cases[] = {{0.0f, 0.05f, 0.35f, 0.65f}, {0.15f, 0.25f, 0.25f, 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        VoiceId id = device->Start({.clip = loop, .loop = true});
        ASSERT_NE(id, 0u);
        PlayFor(id, 0.1f);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        float t = device->Inspect(id)->time;
        while (!(t >= c.from && t < c.to) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            device->Update(0.002f);
            t = device->Inspect(id)->time;
        }
        device->SetLoop(id, false);
        const auto off = std::chrono::steady_clock::now();
        while (device->IsPlaying(id) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            device->Update(0.005f);
        }
        const std::chrono::duration<float> after = std::chrono::steady_clock::now() - off;
        EXPECT_FALSE(device->IsPlaying(id));
        EXPECT_GE(after.count(), c.least);
        EXPECT_LE(after.count(), c.most);
    }
}

TEST_F(OpenALStream, PausedOrStoppedItHoldsNothingBack) {
    VoiceId id = device->Start({.clip = loop, .loop = true});
    ASSERT_NE(id, 0u);
    PlayFor(id, 0.1f);
    device->SetPaused(true);
    const float heldAt = device->Inspect(id)->time;
    SleepFor(kQueue + 0.2f);
    device->Update(0.6f);
    EXPECT_EQ(device->Inspect(id)->time, heldAt);
    device->SetPaused(false);
    EXPECT_GE(Wraps(PlayFor(id, 0.6f)), 1);

    // Paused after running dry: nothing runs on unheard, it goes on where it ran out.
    SleepFor(kQueue + 0.2f);
    const float dryAt = device->Inspect(id)->time;
    device->SetPaused(true);
    for (int i = 0; i < 5; ++i) device->Update(0.01f);
    EXPECT_EQ(device->Inspect(id)->time, dryAt);
    EXPECT_TRUE(device->IsPlaying(id));
    device->SetPaused(false);
    const std::vector<float> after = PlayFor(id, 0.05f);
    ASSERT_FALSE(after.empty());
    const float moved = std::abs(after.front() - dryAt);
    EXPECT_LT(std::min(moved, kLoop - moved), 0.05f);  // round the seam, it may have wrapped

    device->SetLoop(id, false);  // ends after the pass it is in, then stops by itself
    EXPECT_FALSE(device->Inspect(id)->loop);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (device->IsPlaying(id) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        device->Update(0.01f);
    }
    EXPECT_FALSE(device->IsPlaying(id));

    VoiceId next = device->Start({.clip = loop, .loop = true});
    ASSERT_NE(next, 0u);
    device->Stop(next);
    EXPECT_FALSE(device->IsPlaying(next));
    EXPECT_FALSE(device->Inspect(next).has_value());
    EXPECT_EQ(device->BufferCount(), 0);  // a stream holds no clip buffer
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
