// Every sound goes through a mixer group, and what the null device says is heard follows the
// group volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSourceState.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/scene/AudioSource.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Low enough to count by hand: a clip of 1 s has 1000 samples, and a window of 0.1 s covers 100 of
// them.
constexpr int kRate = 1000;  // samples per second of the test clips

// A clip holding `value` in every sample.
AudioClipPtr Constant(const std::string& name, float seconds, float value) {
    return AudioClip::Create(name, kRate,
                             std::vector<float>(static_cast<size_t>(seconds * kRate), value));
}

// A clip whose first half is `first` and second half `second`.
AudioClipPtr TwoHalves(const std::string& name, float seconds, float first, float second) {
    std::vector<float> samples(static_cast<size_t>(seconds * kRate), first);
    // The second half starts at size / 2, so a clip of 1 s changes value at sample 500, which is
    // 0.5 s in.
    for (size_t i = samples.size() / 2; i < samples.size(); ++i) samples[i] = second;
    return AudioClip::Create(name, kRate, std::move(samples));
}

// Puts an AudioSystem on a null device and keeps a plain pointer to that device for looking at its
// voices. The system owns the device, so the pointer is good only as long as the system lives.
class Routing : public ::testing::Test {
protected:
    Routing() {
        auto owned = std::make_unique<NullAudioDevice>();
        // Has to be read before the move below, which leaves `owned` empty.
        device = owned.get();
        system = std::make_shared<AudioSystem>(std::move(owned));
    }
    std::shared_ptr<AudioSystem> system;
    NullAudioDevice* device = nullptr;
    // Each sample is 0.5, so the RMS and the peak of a voice playing it are both 0.5 times its
    // gain.
    AudioClipPtr tone = Constant("tone", 1.0f, 0.5f);
};

TEST(AudioMixerDefaultGroup, StandardSendsSoundsThroughSFXAndAPlainMixerThroughMaster) {
    const AudioMixer standard = AudioMixer::Standard();
    const AudioGroupId sfx = *standard.FindGroup("SFX");
    const AudioGroupId music = *standard.FindGroup("Music");
    EXPECT_EQ(standard.DefaultGroup(), sfx);
    // requested -> heard through
    EXPECT_EQ(standard.OutputGroup(AudioMixer::kMaster), sfx);
    // OutputGroup leaves a real group below the root as it is. The root and ids that match no
    // group, such as 99 and -1, are turned into the default group.
    EXPECT_EQ(standard.OutputGroup(music), music);
    EXPECT_EQ(standard.OutputGroup(sfx), sfx);
    EXPECT_EQ(standard.OutputGroup(99), sfx);
    EXPECT_EQ(standard.OutputGroup(-1), sfx);

    const AudioMixer plain;  // nothing below the root: the root is where sounds go
    EXPECT_EQ(plain.DefaultGroup(), AudioMixer::kMaster);
    EXPECT_EQ(plain.OutputGroup(AudioMixer::kMaster), AudioMixer::kMaster);
}

TEST(AudioMixerDefaultGroup, IsDataAndAnUnknownNameChangesNothing) {
    AudioMixer mixer;
    const AudioGroupId voice = mixer.AddGroup({.name = "Voice", .parameter = "VoiceVolume"});
    // From here on, sounds that ask for the root are sent to Voice.
    EXPECT_TRUE(mixer.SetDefaultGroup("Voice"));
    EXPECT_EQ(mixer.OutputGroup(AudioMixer::kMaster), voice);
    LogCapture log;
    EXPECT_FALSE(mixer.SetDefaultGroup("Nowhere"));
    EXPECT_EQ(log.Count("no mixer group \"Nowhere\"", LogLevel::Warning), 1);
    // The failed call keeps the earlier choice and does not fall back to the root.
    EXPECT_EQ(mixer.DefaultGroup(), voice);
}

TEST_F(Routing, ASourceNamingNoGroupPlaysThroughTheDefaultOne) {
    AudioSourceState source(system, {.clip = tone});
    EXPECT_EQ(source.Group(), "SFX");
    source.Play();
    ASSERT_EQ(device->Playing().size(), 1u);
    EXPECT_EQ(device->Playing()[0].group, "SFX");
}

TEST_F(Routing, NoSourceOrVoiceBypassesTheGroups) {
    struct Case {
        const char* asked;
        const char* heard;
        int warnings;
    };
    // group asked -> group heard through, warnings
    const Case cases[] = {
        {"", "SFX", 0},    {"SFX", "SFX", 0},    {"Music", "Music", 0},
        {"Ads", "Ads", 0}, {"Master", "SFX", 1}, {"Voices", "SFX", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Has to exist before the source, because an unknown group is already warned about when
        // the source is constructed.
        LogCapture log;
        AudioSourceState source(system, {.clip = tone, .group = c.asked});
        EXPECT_EQ(source.Group(), c.heard);
        source.Play();
        source.PlayOneShot(tone);
        // Both the source's own clip and the one-shot are listed here, so the one-shot is held to
        // the source's group as well.
        for (const VoiceInfo& v : device->Playing()) EXPECT_EQ(v.group, c.heard);
        // Counted before the SetGroup call below, so the number covers construction and the two
        // plays and nothing later.
        EXPECT_EQ(log.Count("audio:", LogLevel::Warning), c.warnings);
        // Moving it to the root later does not bypass the groups either.
        source.SetGroup("Master");
        EXPECT_EQ(source.Group(), "SFX");
        source.Stop();
    }

    // Straight to the system: a voice asking for the root is heard through SFX too.
    const VoiceId id = system->PlayVoice({.clip = tone, .group = AudioMixer::kMaster});
    ASSERT_NE(id, 0u);
    EXPECT_EQ(device->Inspect(id)->group, "SFX");
    system->Mixer().SetFloat("SFXVolume", kSilentDecibels);
    // No time passes, but the update carries the new mixer level to voices that are already
    // playing.
    system->Update(0);
    EXPECT_EQ(device->Inspect(id)->gain, 0.0f);
    // SFX is silent and Master is still at 0 dB, so a voice that really moved to the root would
    // become audible. The gain must stay 0.
    system->SetVoiceGroup(id, AudioMixer::kMaster);
    EXPECT_EQ(device->Inspect(id)->gain, 0.0f);
}

TEST_F(Routing, GainIsVolumeTimesGroupTimesMaster) {
    struct Case {
        float master, music, sfx;  // dB
        float musicGain, sfxGain;  // linear, of a source at volume 0.5
    };
    // master  music    sfx      -> music gain  sfx gain
    const Case cases[] = {
        {0, 0, 0, 0.5f, 0.5f},
        {-6.0206f, 0, 0, 0.25f, 0.25f},
        {0, -6.0206f, 0, 0.25f, 0.5f},
        {-6.0206f, -6.0206f, -20, 0.125f, 0.025f},
        {-80, 0, 0, 0, 0},
        {0, -80, 0, 0, 0.5f},
    };
    AudioSourceState music(system, {.clip = tone, .group = "Music", .volume = 0.5f, .loop = true});
    AudioSourceState sfx(system, {.clip = tone, .group = "SFX", .volume = 0.5f, .loop = true});
    music.Play();
    sfx.Play();
    const auto playing = device->Playing();
    ASSERT_EQ(playing.size(), 2u);
    // The device lists voices in the order they started, so index 0 is the music. Both voices go
    // on through all rows, which lets the ids be looked up once.
    const VoiceId musicId = playing[0].id, sfxId = playing[1].id;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.master << " " << c.music << " " << c.sfx);
        system->Mixer().SetFloat("MasterVolume", c.master);
        system->Mixer().SetFloat("MusicVolume", c.music);
        system->Mixer().SetFloat("SFXVolume", c.sfx);
        system->Update(0);
        // For the row -6.0206, -6.0206, -20 the music gain is 0.5 x 0.5 x 0.5 = 0.125, and the SFX
        // gain is 0.5 x 0.5 x 0.1 = 0.025.
        EXPECT_NEAR(device->Inspect(musicId)->gain, c.musicGain, 1e-4f);
        EXPECT_NEAR(device->Inspect(sfxId)->gain, c.sfxGain, 1e-4f);
    }
}

TEST_F(Routing, HeardLevelIsTheSumOfTheClipsTimesTheirGains) {
    EXPECT_EQ(device->Level().rms, 0.0f);  // nothing plays
    EXPECT_EQ(device->Level().peak, 0.0f);

    AudioSourceState a(system, {.clip = tone, .group = "Music", .volume = 1, .loop = true});
    AudioSourceState b(system, {.clip = tone, .group = "SFX", .volume = 0.5f, .loop = true});
    a.Play();
    EXPECT_NEAR(device->Level().rms, 0.5f, 1e-4f);
    EXPECT_NEAR(device->Level().peak, 0.5f, 1e-4f);
    b.Play();
    EXPECT_NEAR(device->Level().rms, 0.75f, 1e-4f);  // 0.5 x 1 + 0.5 x 0.5
    // Naming a group measures its voices alone. The parts, 0.5 and 0.25, add up to the 0.75 heard
    // in total; a group with no voices gives exactly 0.
    EXPECT_NEAR(device->Level(0.1f, "Music").rms, 0.5f, 1e-4f);
    EXPECT_NEAR(device->Level(0.1f, "SFX").rms, 0.25f, 1e-4f);
    EXPECT_EQ(device->Level(0.1f, "Ads").rms, 0.0f);

    system->Mixer().SetFloat("SFXVolume", -6.0206f);
    system->Update(0);
    // Sample 0.5 x volume 0.5 x group 0.5 = 0.125. The Music voice must not change with it.
    EXPECT_NEAR(device->Level(0.1f, "SFX").rms, 0.125f, 1e-4f);
    EXPECT_NEAR(device->Level(0.1f, "Music").rms, 0.5f, 1e-4f);

    system->SetPaused(true);  // a held output lets nothing be heard
    EXPECT_EQ(device->Level().rms, 0.0f);
    system->SetPaused(false);
    a.Stop();
    b.Stop();
    EXPECT_EQ(device->Level().rms, 0.0f);
}

TEST_F(Routing, HeardLevelReadsEachClipFromWhereItIs) {
    // 1 s: 0.2 for the first half, 0.8 for the second.
    const AudioClipPtr halves = TwoHalves("halves", 1.0f, 0.2f, 0.8f);
    struct Case {
        bool loop;
        float pitch;
        float after;   // s of device time before measuring
        float window;  // s measured
        float rms;
    };
    // loop  pitch  after  window -> rms
    const Case cases[] = {
        {false, 1, 0.0f, 0.1f, 0.2f},
        {false, 1, 0.6f, 0.1f, 0.8f},
        // Half the window past the end of the clip is silence.
        {false, 1, 0.9f, 0.2f, std::sqrt(0.8f * 0.8f / 2)},
        // A loop wraps back to the first half.
        {true, 1, 0.9f, 0.2f, std::sqrt((0.8f * 0.8f + 0.2f * 0.2f) / 2)},
        // Twice the pitch crosses into the second half twice as soon.
        {false, 2, 0.0f, 0.5f, std::sqrt((0.2f * 0.2f + 0.8f * 0.8f) / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loop << " " << c.pitch << " " << c.after);
        AudioSourceState source(system, {.clip = halves, .pitch = c.pitch, .loop = c.loop});
        source.Play();
        system->Update(c.after / c.pitch);
        // Level reads ahead from where the voice stands. At 0.9 s into the clip, a window of 0.2 s
        // takes 0.1 s at 0.8 and then 0.1 s of silence, so the RMS is sqrt(0.64 / 2), about 0.57.
        // If the clip loops, the second part is at 0.2 and the RMS is sqrt(0.68 / 2), about 0.58.
        // At pitch 2, a window of 0.5 s covers the whole clip.
        EXPECT_NEAR(device->Level(c.window).rms, c.rms, 2e-2f);
    }
}

TEST_F(Routing, MixIsTheSignalAtTheAskedRate) {
    AudioSourceState source(system, {.clip = tone, .volume = 0.5f});
    source.Play();
    const std::vector<float> mix = device->Mix(0.01f, 8000);
    // The length follows the rate asked for and not the clip's 1000 per second: 0.01 s x 8000 = 80
    // samples. Each one is 0.5 x volume 0.5 = 0.25.
    ASSERT_EQ(mix.size(), 80u);
    // The clip keeps 16-bit samples: 0.5 is within one step.
    for (float s : mix) EXPECT_NEAR(s, 0.25f, 1.0f / AudioClip::kFullScale);
    // A length of zero or a rate of zero gives an empty buffer, with no division by the rate
    // showing up as a failure.
    EXPECT_TRUE(device->Mix(0, 8000).empty());
    EXPECT_TRUE(device->Mix(0.1f, 0).empty());
}

// The heard level of a looping source follows its group's decibels, and only its own
// group's: each step up is louder, -80 dB is silence.
TEST_F(Routing, HeardLevelFollowsTheGroupVolumeAndOnlyItsOwn) {
    AudioSourceState music(system, {.clip = tone, .group = "Music", .loop = true});
    AudioSourceState sfx(system, {.clip = tone, .group = "SFX", .loop = true});
    music.Play();
    sfx.Play();
    system->Mixer().SetFloat("SFXVolume", -15);
    system->Update(0);
    // Measured once with SFX at -15 dB, then compared after each change to Music, so any leak from
    // one group to the other shows.
    const float sfxBefore = device->Level(0.1f, "SFX").rms;
    // Below any possible level, so the first step, which is exactly 0 at -80 dB, still passes the
    // strict comparison with the previous one.
    float previous = -1;
    for (float decibels : {-80.0f, -60.0f, -45.0f, -30.0f, -15.0f, 0.0f}) {
        SCOPED_TRACE(decibels);
        system->Mixer().SetFloat("MusicVolume", decibels);
        system->Update(0.01f);
        const float heard = device->Level(0.1f, "Music").rms;
        // The floor must be exact silence. Above it, one step of a 16-bit sample is allowed: at
        // -15 dB about 0.5 x 0.178 = 0.089 is expected.
        if (decibels == kSilentDecibels)
            EXPECT_EQ(heard, 0.0f);
        else
            EXPECT_NEAR(heard, 0.5f * DecibelToGain(decibels), 1.0f / AudioClip::kFullScale);
        EXPECT_GT(heard, previous);
        previous = heard;
        EXPECT_FLOAT_EQ(device->Level(0.1f, "SFX").rms, sfxBefore);
    }
}

TEST(AudioSourceComponent, PlaysThroughTheDefaultGroupUnlessItNamesOne) {
    World world;
    auto owned = std::make_unique<NullAudioDevice>();
    NullAudioDevice* device = owned.get();
    SoundBank bank;
    bank.Add(Constant("hum", 0.5f, 1.0f));  // full scale: exact in 16 bits
    // The device and the bank both move into the AudioWorld. After this the test reaches them
    // through the plain pointer and through audio.Clip.
    AudioWorld& audio = world.AddSystem<AudioWorld>(std::move(owned), std::move(bank));
    auto* plain = world.CreateObject("plain").AddComponent<AudioSource>();
    // The last argument, true, makes the source start by itself: nobody calls Play on it, yet its
    // voice is expected after the first tick.
    auto* music = world.CreateObject("music").AddComponent<AudioSource>(
        AudioSourceDef{.clip = audio.Clip("hum"), .group = "Music", .loop = true}, true);
    EXPECT_EQ(plain->Group(), "SFX");
    EXPECT_EQ(music->Group(), "Music");
    plain->PlayOneShot(audio.Clip("hum"));
    world.Tick(0.01f);
    // A multiset ignores the order of the voices but keeps duplicates, so a second voice in either
    // group would fail the test.
    std::multiset<std::string> groups;
    for (const VoiceInfo& v : device->Playing()) groups.insert(v.group);
    EXPECT_EQ(groups, (std::multiset<std::string>{"Music", "SFX"}));
    audio.Mixer().SetFloat("SFXVolume", kSilentDecibels);
    // The two ticks add up to 0.02 s, well within the clip's 0.5 s. The one-shot is therefore
    // silent because of its group and not because it has ended.
    world.Tick(0.01f);
    EXPECT_EQ(device->Level(0.1f, "SFX").rms, 0.0f);
    EXPECT_GT(device->Level(0.1f, "Music").rms, 0.4f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(AudioWorldState, TellsEachGroupsGainWhatIsHeardAndWhatPlays) {
    World world;
    SoundBank bank;
    bank.Add(Constant("hum", 0.5f, 1.0f));  // full scale: exact in 16 bits
    AudioWorld& audio =
        world.AddSystem<AudioWorld>(std::make_unique<NullAudioDevice>(), std::move(bank));
    // The state prints six decimals, so the level has to be this close to one half: -6.0206 dB
    // prints as 0.500000, where -6 would print as 0.501187.
    audio.Mixer().SetFloat("MusicVolume", -6.0206f);
    world.CreateObject("music").AddComponent<AudioSource>(
        AudioSourceDef{.clip = audio.Clip("hum"), .group = "Music", .loop = true}, true);
    world.Tick(0.01f);
    const std::string state = audio.StateJson();
    // "gain" is the group's own setting and "heard" is what sounds through it. Master therefore
    // has gain 1 but hears the 0.5 that comes up from Music, and SFX has gain 1 but hears nothing.
    // The last piece stops before the closing brace, so further fields of the voice do not matter.
    for (const char* part :
         {"\"device\":\"null\"", "\"Master\":{\"gain\":1.000000,\"heard\":0.500000}",
          "\"Music\":{\"gain\":0.500000,\"heard\":0.500000}",
          "\"SFX\":{\"gain\":1.000000,\"heard\":0.000000}",
          "{\"clip\":\"hum\",\"group\":\"Music\",\"gain\":0.500000,\"loop\":true"})
        EXPECT_NE(state.find(part), std::string::npos) << part << " in " << state;
}

}  // namespace
}  // namespace engine
