// The music of the shell: which loop plays where, and how it changes.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "MusicTestKit.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/shell/AdsAgent.h"
#include "game/shell/MusicPlayer.h"
#include "game/shell/sounds/GameSounds.h"

namespace shelltest {
namespace {

using testsupport::FramesIn;

// ExpectFade() allows one frame of slack on either side of these limits, as a fade can only be
// timed in whole frames.
constexpr float kFadeMin = 0.5f, kFadeMax = 1.0f;  // s a fade may take

// Judges the music by the voices on the null device. A test notes the id of the playing voice,
// triggers a change, lets Follow() record the gains frame by frame and hands the record to
// ExpectFade(). The id must be taken before the change, because afterwards the clip's name alone
// cannot tell an old voice from a restarted one.
class Music : public SoundShellFixture {
protected:
    // Gain of a music voice at full fade level, with the settings' default -15 dB.
    float Full() const { return MusicPlayerDef{}.volume * engine::DecibelToGain(-15); }

    // When the old voice has stopped, `incoming` holds one entry more than `outgoing`: the frame
    // in which the voice was found gone still records the new loop.
    struct Fade {
        std::vector<float> outgoing;  // gain of the old voice, each frame it still played
        std::vector<float> incoming;  // gain of the new loop's voice, each frame
        bool stopped = false;         // the old voice stopped
    };
    // Frames (2 s at most) until the voice `from` stops, following the gains of it and of
    // the voice of `to` (none: nothing comes in).
    Fade Follow(engine::VoiceId from, std::string_view to = {}) {
        Fade fade;
        // Two seconds is twice the longest fade allowed. If the old voice outlasts that, `stopped`
        // stays false and ExpectFade() reports it.
        for (int i = 0; i < FramesIn(2.0f); ++i) {
            Frame();
            // A loop whose voice does not exist yet counts as gain 0, so a late start shows up as
            // silence in the record instead of ending it.
            const auto incoming = to.empty() ? std::nullopt : VoiceOf(to);
            fade.incoming.push_back(incoming ? incoming->gain : 0.0f);
            const auto outgoing = device->Inspect(from);
            if (!outgoing) {
                fade.stopped = true;
                break;
            }
            fade.outgoing.push_back(outgoing->gain);
        }
        return fade;
    }
    // The old loop went down frame by frame over 0.5..1 s and stopped; the new one (if any)
    // came up meanwhile to full level.
    void ExpectFade(const Fade& fade, bool incoming) {
        ASSERT_TRUE(fade.stopped) << "the old loop still plays after 2 s";
        // The length of the fade is the number of frames in which the old voice still played: at
        // 60 frames a second, 45 entries would be 0.75 s.
        const float seconds = static_cast<float>(fade.outgoing.size()) * testsupport::kFrameStep;
        EXPECT_GE(seconds, kFadeMin - testsupport::kFrameStep);
        EXPECT_LE(seconds, kFadeMax + testsupport::kFrameStep);
        // Guards front() below, and makes sure there is at least one pair of frames to compare.
        ASSERT_GE(fade.outgoing.size(), 2u);
        EXPECT_GT(fade.outgoing.front(), 0.9f * Full()) << "cut, not faded";
        // The fall must be strict, so a voice that holds its level for even one frame fails.
        for (size_t i = 1; i < fade.outgoing.size(); ++i)
            EXPECT_LT(fade.outgoing[i], fade.outgoing[i - 1]) << "frame " << i;
        if (!incoming) {
            for (float gain : fade.incoming) EXPECT_EQ(gain, 0.0f);
            return;
        }
        EXPECT_LT(fade.incoming.front(), 0.2f * Full()) << "came in at once, not faded";
        // Equal neighbours are allowed here, unlike for the old voice: the new loop may still be
        // at 0 in the first frames or already at full level in the last ones.
        for (size_t i = 1; i < fade.incoming.size(); ++i)
            EXPECT_GE(fade.incoming[i], fade.incoming[i - 1]) << "frame " << i;
        EXPECT_NEAR(fade.incoming.back(), Full(), 1e-5f);
    }
    // The only music playing is `clip`, looping at full level through the Music group.
    void ExpectOnly(std::string_view clip) {
        // Asking for a single voice in the group also proves that the loop before it has stopped,
        // not merely become quiet.
        const auto music = VoicesIn("Music");
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0].clip, clip);
        EXPECT_TRUE(music[0].loop);
        EXPECT_NEAR(music[0].gain, Full(), 1e-5f);
        EXPECT_EQ(Player().Sounding(), std::vector<std::string>{std::string(clip)});
    }
};

TEST_F(Music, SilentWhileBootingThenTheMenuLoopFadesIn) {
    // BootWithSound() would go straight on to the main menu, so this test installs the device
    // itself in order to look at the shell while it is still booting.
    beforeBoot = [this](engine::World& w) {
        auto owned = std::make_unique<engine::NullAudioDevice>();
        // Taken before the move below hands the device to the world; the pointer is good for as
        // long as that world lives.
        device = owned.get();
        w.AddSystem<engine::AudioWorld>(std::move(owned), RenderedGameSounds());
    };
    ConfigureServices();
    StartWorld(2);
    Frames(3);
    ASSERT_EQ(Logic().CurrentState(), GameLogic::State::Booting);
    EXPECT_TRUE(VoicesIn("Music").empty());

    ASSERT_TRUE(BootToMenu());
    std::vector<float> rise;
    // A little longer than the slowest fade allowed, so the loop must have reached full level by
    // the end.
    for (int i = 0; i < FramesIn(kFadeMax + 0.1f); ++i) {
        Frame();
        const auto menu = VoiceOf(sounds::kMusicLoop);
        ASSERT_TRUE(menu) << "frame " << i;
        rise.push_back(menu->gain);
    }
    EXPECT_LT(rise.front(), 0.2f * Full());
    for (size_t i = 1; i < rise.size(); ++i) EXPECT_GE(rise[i], rise[i - 1]);
    ExpectOnly(sounds::kMusicLoop);
    EXPECT_GT(Heard("Music", 1.0f), 0.0f);
}

struct GameLoop {
    int buildIndex;
    std::string_view loop;
};
const GameLoop kGameLoops[] = {{1, sounds::kMusicMerge}, {2, sounds::kMusicBricks}};

TEST_F(Music, EachGameCrossfadesToItsOwnLoopAndLeavingBringsTheMenuLoopBack) {
    BootWithSound();
    // Lets the menu loop finish its own fade in. ExpectFade() wants the old voice above 90% of
    // full level in its first frame, which a half-risen loop would miss.
    Run(kFadeMax + 0.1f);
    for (const GameLoop& game : kGameLoops) {
        SCOPED_TRACE(game.loop);
        const auto menu = VoiceOf(sounds::kMusicLoop);
        ASSERT_TRUE(menu);
        ExpectOnly(sounds::kMusicLoop);

        ASSERT_TRUE(Logic().LoadGame(game.buildIndex));
        // Follow() has to come before Settle(): the crossfade starts with the load, and settling
        // first would use up frames of it unrecorded.
        ExpectFade(Follow(menu->id, game.loop), true);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(Logic().CurrentState(), GameLogic::State::InGame);
        Run(0.2f);
        ExpectOnly(game.loop);
        const auto inGame = VoiceOf(game.loop);
        ASSERT_TRUE(inGame);

        Logic().OnMainMenuExit();
        ExpectFade(Follow(inGame->id, sounds::kMusicLoop), true);
        ExpectOnly(sounds::kMusicLoop);
    }
}

// The keys 1 and 2 are the build indices that kGameLoops passes to LoadGame(), so both have to
// change together.
TEST_F(Music, TheGamesLoopsAreDifferentFromEachOtherAndFromTheMenus) {
    const MusicPlayerDef def = DefaultMusic();
    ASSERT_EQ(def.games.size(), 2u);
    EXPECT_EQ(def.games.at(1), sounds::kMusicMerge);
    EXPECT_EQ(def.games.at(2), sounds::kMusicBricks);
    EXPECT_EQ(def.menu, sounds::kMusicLoop);
    EXPECT_EQ(def.group, "Music");
    EXPECT_GE(def.fadeSeconds, kFadeMin);
    EXPECT_LE(def.fadeSeconds, kFadeMax);
}

TEST_F(Music, FadesRunOnRealTimeWhileGameTimeIsPaused) {
    BootWithSound();
    Play(1);
    Run(kFadeMax + 0.1f);
    const auto inGame = VoiceOf(sounds::kMusicMerge);
    ASSERT_TRUE(inGame);
    // A fade driven by game time would stand still at scale 0 and the old voice would never stop.
    // The fixture's destructor sets the scale back to 1.
    engine::Time::SetTimeScale(0);
    Logic().OnMainMenuExit();
    ExpectFade(Follow(inGame->id, sounds::kMusicLoop), true);
    ExpectOnly(sounds::kMusicLoop);
}

TEST_F(Music, AFullScreenAdSilencesTheMusicAndItsEndBringsItBack) {
    BootWithSound();
    struct Case {
        int game;  // 0: the main menu
        std::string_view loop;
    };
    // The order matters: the menu case needs the shell as booted, and the second case then enters
    // the game from there.
    const Case cases[] = {{0, sounds::kMusicLoop}, {1, sounds::kMusicMerge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        if (c.game) Play(c.game);
        Run(kFadeMax + 0.1f);
        const auto before = VoiceOf(c.loop);
        ASSERT_TRUE(before);

        AdsAgent::FullScreenAdEvent.Raise(true);
        ExpectFade(Follow(before->id), false);
        EXPECT_TRUE(Player().AdCovering());
        // The player wants no loop at all while the ad covers the screen, although the scene
        // underneath has not changed.
        EXPECT_TRUE(Player().Wanted().empty());
        Run(3);  // a long ad
        EXPECT_TRUE(VoicesIn("Music").empty());
        EXPECT_EQ(Heard("Music", 1.0f), 0.0f);

        AdsAgent::FullScreenAdEvent.Raise(false);
        // 0.2 s is less than the shortest fade of 0.5 s, so the returning loop must be present but
        // still below full level.
        Run(0.2f);
        const auto back = VoiceOf(c.loop);
        ASSERT_TRUE(back) << "the music did not come back";
        EXPECT_LT(back->gain, Full()) << "faded back in, not at once";
        Run(kFadeMax);
        ExpectOnly(c.loop);
        EXPECT_GT(Heard("Music", 1.0f), 0.0f);
    }
}

TEST_F(Music, AnAdThatEndsWhileTheLoopStillFadesOutFadesTheSameLoopBackIn) {
    BootWithSound();
    Play(2);
    Run(kFadeMax + 0.1f);
    const auto before = VoiceOf(sounds::kMusicBricks);
    ASSERT_TRUE(before);
    AdsAgent::FullScreenAdEvent.Raise(true);
    // Half of the shortest fade: the gain has dropped, yet the voice must still exist, which the
    // dereference on the next line relies on.
    Run(0.25f);
    const float low = device->Inspect(before->id)->gain;
    EXPECT_LT(low, Full());
    AdsAgent::FullScreenAdEvent.Raise(false);
    Run(kFadeMax);
    // The same voice id means that the loop carries on from where it was instead of starting over.
    ASSERT_TRUE(device->IsPlaying(before->id)) << "restarted instead of faded back";
    ExpectOnly(sounds::kMusicBricks);
}

TEST_F(Music, ARestartKeepsTheGamesLoopGoing) {
    BootWithSound();
    Play(1);
    Run(kFadeMax + 0.1f);
    const auto before = VoiceOf(sounds::kMusicMerge);
    ASSERT_TRUE(before);
    Logic().OnClickRestartGame();  // the stand-in reloads its scene, as the merge game does
    ASSERT_TRUE(Settle());
    // Shows that the scene really was built a second time; otherwise the loop would keep playing
    // simply because nothing had happened.
    ASSERT_EQ(probe.created, 2);
    Run(0.2f);
    EXPECT_TRUE(device->IsPlaying(before->id));
    ExpectOnly(sounds::kMusicMerge);
}

TEST_F(Music, AGameWithoutALoopOfItsOwnKeepsTheMenuLoop) {
    BootWithSound();
    Run(kFadeMax + 0.1f);
    const auto menu = VoiceOf(sounds::kMusicLoop);
    ASSERT_TRUE(menu);
    // The capture must exist before the game loads, or the warning would be missed. The count of
    // exactly 1 after another half second also shows that it is not repeated each frame.
    engine::LogCapture log;
    // BootWithSound() starts three game scenes by default, and the music definition has loops for
    // 1 and 2 only.
    Play(3);
    Run(0.5f);
    EXPECT_EQ(log.Count("scene 3 has no loop of its own", engine::LogLevel::Warning), 1);
    EXPECT_TRUE(device->IsPlaying(menu->id));
    ExpectOnly(sounds::kMusicLoop);
}

}  // namespace
}  // namespace shelltest
