/*
 * Tests what a sound source does over time: starting, ending, looping, one-shots, live changes and
 * pausing. A source passes its requests to an AudioSystem, which plays them on a null device; the
 * tests then read that device's list of playing voices and its log of starts. Time moves only when
 * the system is updated, so results do not depend on the real clock. Sources may outlive their
 * system, and then they keep their settings but play nothing.
 */
#include "engine/audio/AudioSourceState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

AudioClipPtr Clip(const std::string& name, float seconds) {
    constexpr int kRate = 1000;
    return AudioClip::Create(name, kRate,
                             std::vector<float>(static_cast<size_t>(seconds * kRate), 0.25f));
}

// A system on the null device, stepped in 50 ms frames like the game loop.
class NullAudio : public ::testing::Test {
protected:
    NullAudio() {
        auto owned = std::make_unique<NullAudioDevice>();
        device = owned.get();
        system = std::make_shared<AudioSystem>(std::move(owned));
    }
    void Advance(float seconds) {
        // Rounded and not cut off, since a division such as 0.3 / 0.05 can land just under 6 and
        // lose a frame. Times should be multiples of 0.05 s: 0.95 gives 19 frames, but 0.02 would
        // give none.
        const int frames = static_cast<int>(std::lround(seconds / 0.05f));
        for (int i = 0; i < frames; ++i) system->Update(0.05f);
    }
    std::shared_ptr<AudioSystem> system;
    NullAudioDevice* device = nullptr;
    AudioClipPtr music = Clip("music", 1.0f);
    AudioClipPtr pop = Clip("pop", 0.3f);
};

TEST_F(NullAudio, PlayIsLoggedWithClipGroupVolumeAndPitch) {
    system->Mixer().SetFloat("SFXVolume", -6.0206f);
    AudioSourceState source(system, {.clip = music, .group = "SFX", .volume = 0.5f, .pitch = 1.2f});
    source.Play();

    ASSERT_EQ(device->Events().size(), 1u);
    const VoiceInfo& e = device->Events()[0].voice;
    EXPECT_EQ(e.clip, "music");
    EXPECT_EQ(e.group, "SFX");
    EXPECT_FLOAT_EQ(e.volume, 0.5f);
    // The gain is the source's volume times the group's, 0.5 x 0.5, and is right from the start
    // without an update. The volume field above keeps the source's own 0.5.
    EXPECT_NEAR(e.gain, 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(e.pitch, 1.2f);
    EXPECT_FALSE(e.oneShot);
    EXPECT_FALSE(e.loop);
    EXPECT_TRUE(source.IsPlaying());
    ASSERT_EQ(device->Playing().size(), 1u);
}

TEST_F(NullAudio, ClipEndsAfterItsLengthScaledByPitchUnlessItLoops) {
    struct Case {
        bool loop;
        float pitch;
        float seconds;  // real time elapsed
        bool playing;
        float time;  // seconds into the clip
    };
    // The clip is 1 s long.
    const Case cases[] = {
        {false, 1.0f, 0.5f, true, 0.5f},  {false, 1.0f, 0.95f, true, 0.95f},
        {false, 1.0f, 1.0f, false, 0.0f}, {false, 2.0f, 0.5f, false, 0.0f},
        {false, 0.5f, 1.5f, true, 0.75f}, {true, 1.0f, 2.5f, true, 0.5f},
        {true, 2.0f, 0.75f, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loop << " " << c.pitch << " " << c.seconds);
        // Made inside the loop, so its destructor stops a voice that still loops, and the next
        // case finds the device empty.
        AudioSourceState source(system, {.clip = music, .pitch = c.pitch, .loop = c.loop});
        source.Play();
        Advance(c.seconds);
        EXPECT_EQ(source.IsPlaying(), c.playing);
        // The position is the elapsed time times the pitch, wrapped at 1 s for a loop: 0.75 s at
        // pitch 2 is 1.5 s, which wraps to 0.5. A clip that reaches its exact length has ended,
        // and its time reads 0.
        EXPECT_NEAR(source.Time(), c.time, 1e-3f);
        EXPECT_EQ(device->Playing().size(), c.playing ? 1u : 0u);
    }
}

TEST_F(NullAudio, OneShotPlaysBesideTheClipWithoutStoppingIt) {
    AudioSourceState source(system, {.clip = music, .volume = 0.8f});
    source.Play();
    Advance(0.2f);
    source.PlayOneShot(pop, 0.5f);
    source.PlayOneShot(pop);

    ASSERT_EQ(device->Events().size(), 3u);
    EXPECT_TRUE(device->Events()[1].voice.oneShot);
    EXPECT_EQ(device->Events()[1].voice.clip, "pop");
    // The scale given to a one-shot multiplies the source's volume: 0.5 x 0.8 = 0.4. Without a
    // scale the next one gets the full 0.8.
    EXPECT_FLOAT_EQ(device->Events()[1].voice.volume, 0.4f);
    EXPECT_FLOAT_EQ(device->Events()[2].voice.volume, 0.8f);
    // The start is stamped with the device's time: four frames of 0.05 s had passed.
    EXPECT_NEAR(device->Events()[1].at, 0.2, 1e-4);
    EXPECT_EQ(device->Playing().size(), 3u);
    EXPECT_NEAR(source.Time(), 0.2f, 1e-3f);  // the clip went on

    Advance(0.3f);  // the one-shots end, the clip plays on
    EXPECT_EQ(device->Playing().size(), 1u);
    EXPECT_EQ(device->Playing()[0].clip, "music");
    EXPECT_NEAR(source.Time(), 0.5f, 1e-3f);
}

TEST_F(NullAudio, OneShotAloneKeepsTheSourcePlayingUntilItEnds) {
    AudioSourceState source(system);
    source.PlayOneShot(pop);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);  // no clip of its own
    Advance(0.3f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(NullAudio, PlayRestartsTheClipAndLeavesOneShotsAlone) {
    AudioSourceState source(system, {.clip = music});
    source.Play();
    source.PlayOneShot(pop);
    Advance(0.2f);
    source.Play();

    auto playing = device->Playing();
    ASSERT_EQ(playing.size(), 2u);
    // The restart replaces the music voice with a new one, which is now the latest to start. The
    // older one-shot therefore comes first and keeps its 0.2 s.
    EXPECT_EQ(playing[0].clip, "pop");
    EXPECT_NEAR(playing[0].time, 0.2f, 1e-3f);
    EXPECT_EQ(playing[1].clip, "music");
    EXPECT_EQ(playing[1].time, 0.0f);
}

TEST_F(NullAudio, StopEndsTheClipAndEveryOneShot) {
    AudioSourceState source(system, {.clip = music, .loop = true});
    // Plays the same clip as the first source, so Stop has to tell voices apart by their source
    // and not by their clip.
    AudioSourceState other(system, {.clip = music, .loop = true});
    source.Play();
    source.PlayOneShot(pop);
    other.Play();
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
    ASSERT_EQ(device->Playing().size(), 1u);  // the other source is untouched
    EXPECT_TRUE(other.IsPlaying());
}

TEST_F(NullAudio, ChangesReachWhatIsPlaying) {
    AudioSourceState source(system,
                            {.clip = music, .group = "Music", .volume = 1.0f, .loop = true});
    source.Play();
    source.PlayOneShot(pop, 0.5f);

    // Changes made on the source reach its voices at once, with no update in between. The mixer
    // changes further down are followed by an update before they are checked.
    source.SetVolume(0.5f);
    source.SetPitch(1.5f);
    auto playing = device->Playing();
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_FLOAT_EQ(playing[0].gain, 0.5f);
    EXPECT_FLOAT_EQ(playing[1].gain, 0.25f);  // keeps its own scale
    EXPECT_FLOAT_EQ(playing[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(playing[1].pitch, 1.5f);

    system->Mixer().SetFloat("MusicVolume", -6.0206f);
    system->Update(0);
    EXPECT_NEAR(device->Playing()[0].gain, 0.25f, 1e-4f);

    // Silence mutes but does not stop.
    system->Mixer().SetFloat("MasterVolume", -80);
    system->Update(0);
    ASSERT_EQ(device->Playing().size(), 2u);
    EXPECT_EQ(device->Playing()[0].gain, 0.0f);
    EXPECT_TRUE(source.IsPlaying());

    system->Mixer().SetFloat("MasterVolume", 0);
    system->Mixer().SetFloat("SFXVolume", -20);
    source.SetGroup("SFX");
    // SetGroup works out the gains from the mixer's present levels, again without an update. SFX
    // at -20 dB is 0.1, so the clip gets 0.5 x 0.1 = 0.05 and the one-shot 0.25 x 0.1 = 0.025.
    EXPECT_NEAR(device->Playing()[0].gain, 0.05f, 1e-4f);
    EXPECT_NEAR(device->Playing()[1].gain, 0.025f, 1e-4f);

    source.SetLoop(false);
    // At pitch 1.5 this covers 1.5 s of a clip of 1 s, enough to reach the end from any position.
    Advance(1.0f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(NullAudio, ANewClipStopsTheOldOne) {
    AudioSourceState source(system, {.clip = music, .loop = true});
    source.Play();
    source.SetClip(music);  // the same clip changes nothing
    EXPECT_TRUE(source.IsPlaying());
    // Changing the clip ends the old sound but does not start the new one; that takes another
    // Play.
    source.SetClip(pop);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    ASSERT_EQ(device->Playing().size(), 1u);
    EXPECT_EQ(device->Playing()[0].clip, "pop");
}

TEST_F(NullAudio, SettingsAreClampedAndBadValuesIgnored) {
    struct Case {
        float volume, pitch;
        float storedVolume, storedPitch;
        int warnings;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // set volume, pitch -> stored, warnings
    const Case cases[] = {
        {0.3f, 2.0f, 0.3f, 2.0f, 0},       {2.0f, 9.0f, 1.0f, kMaxPitch, 0},
        {-1.0f, 0.0f, 0.0f, kMinPitch, 0}, {-1.0f, -2.0f, 0.0f, kMinPitch, 0},
        {nan, nan, 0.7f, 1.1f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pitch);
        AudioSourceState source(system, {.clip = music, .volume = 0.7f, .pitch = 1.1f});
        // Made after the source, so it counts only what the two setters log. Clamping is silent,
        // while NaN is refused with one warning from each setter and leaves the earlier 0.7 and
        // 1.1 in place.
        LogCapture log;
        source.SetVolume(c.volume);
        source.SetPitch(c.pitch);
        EXPECT_FLOAT_EQ(source.Volume(), c.storedVolume);
        EXPECT_FLOAT_EQ(source.Pitch(), c.storedPitch);
        EXPECT_EQ(log.Count("audio:", LogLevel::Warning), c.warnings);
    }
}

TEST_F(NullAudio, MissingClipsAndGroupsPlayNothingOrFallBack) {
    LogCapture log;
    AudioSourceState source(system, {.group = "Voices"});
    EXPECT_EQ(log.Count("no mixer group \"Voices\"", LogLevel::Warning), 1);
    EXPECT_EQ(source.Group(), "SFX");  // the mixer's default group

    source.Play();  // no clip of its own: quietly nothing
    source.PlayOneShot(nullptr);
    // Counted before the empty clip is tried, so the warning belongs to the null clip.
    EXPECT_EQ(log.Count("one-shot asked to play no clip", LogLevel::Warning), 1);
    source.PlayOneShot(AudioClip::Create("empty", 1000, {}));
    // The device logs each start, so an empty log shows that no request became a voice, not merely
    // that none is playing now.
    EXPECT_TRUE(device->Events().empty());
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(NullAudio, ASourceStopsItsSoundsWhenItGoes) {
    {
        AudioSourceState source(system, {.clip = music, .loop = true});
        source.Play();
        source.PlayOneShot(pop);
    }
    EXPECT_TRUE(device->Playing().empty());
}

TEST_F(NullAudio, ASourceOutlivingItsSystemDoesNothing) {
    AudioSourceState source(system, {.clip = music, .group = "SFX"});
    source.Play();
    // Drops the fixture's reference and with it the system and its device. `device` points to
    // nothing valid from here on and must not be used in the rest of the test.
    system.reset();
    source.Play();
    source.PlayOneShot(pop);
    source.SetVolume(0.5f);
    source.SetGroup("Music");
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
    // The settings live in the source itself, so they can still be changed and read without a
    // system.
    EXPECT_EQ(source.Volume(), 0.5f);

    // An empty weak pointer is the other way to have no system: there was none to begin with.
    AudioSourceState orphan(std::weak_ptr<AudioSystem>{}, {.clip = music});
    orphan.Play();
    EXPECT_FALSE(orphan.IsPlaying());
}

TEST_F(NullAudio, PausingHoldsTime) {
    AudioSourceState source(system, {.clip = music});
    source.Play();
    Advance(0.2f);
    system->SetPaused(true);
    // Twice the length of the clip, so it would have ended if time had gone on. A paused voice
    // still counts as playing.
    Advance(2.0f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.2f, 1e-3f);
    system->SetPaused(false);
    Advance(0.2f);
    EXPECT_NEAR(source.Time(), 0.4f, 1e-3f);
}

TEST(NullAudioDevice, KeepsTheLatestEventsAndCountsAll) {
    // Keeps at most three events. Five starts at volumes 0 to 0.4 leave those of 0.2, 0.3 and 0.4,
    // with the oldest dropped first. Dropping an event does not touch its voice, so all five still
    // play and are counted.
    NullAudioDevice device(3);
    AudioClipPtr clip = Clip("tick", 0.1f);
    for (int i = 0; i < 5; ++i) device.Start({.clip = clip, .group = "SFX", .volume = 0.1f * i});
    ASSERT_EQ(device.Events().size(), 3u);
    EXPECT_FLOAT_EQ(device.Events().front().voice.volume, 0.2f);
    EXPECT_FLOAT_EQ(device.Events().back().voice.volume, 0.4f);
    EXPECT_EQ(device.PlayCount(), 5u);
    EXPECT_EQ(device.Playing().size(), 5u);
    // Exactly the length of the clip, which is enough to end all the voices. The device is driven
    // directly here, without a system.
    device.Update(0.1f);
    EXPECT_TRUE(device.Playing().empty());
    EXPECT_NEAR(device.Clock(), 0.1, 1e-6);
}

}  // namespace
}  // namespace engine
