// No sound of either game gets past the mixer's groups: every source in a booted merge and
// bricks scene, and every voice they play while a bot plays, goes through "SFX" or "Music",
// so the settings' sliders reach all of it.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "app/CommandLine.h"
#include "app/Composition.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/scene/AudioSource.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Input.h"
#include "engine/ui/Slider.h"
#include "game/shell/sounds/GameSounds.h"
#include "tests/game/shell/ShellTestKit.h"

namespace shelltest {
namespace {

struct GameCase {
    const char* game;  // as --game names it
    std::string_view loop;
};
void PrintTo(const GameCase& c, std::ostream* os) {
    *os << c.game;
}

class GameSoundRouting : public ShellFixture, public ::testing::WithParamInterface<GameCase> {
protected:
    // The app as a headless run composes it (null audio device), told to open the game
    // and let its bot play.
    void BootApp() {
        ConfigureServices();
        world.reset();
        world = std::make_unique<engine::World>();
        app::CommandLine cmd;
        cmd.mode = app::CommandLine::Mode::Headless;
        cmd.game = GetParam().game;
        cmd.autoplay = true;
        cmd.seed = 5;
        app::InstallSystems(*world, cmd);
        std::string error;
        ASSERT_TRUE(app::StartGame(*world, cmd, bot, error)) << error;
        device = dynamic_cast<engine::NullAudioDevice*>(
            &world->GetSystem<engine::AudioWorld>()->System()->Device());
        ASSERT_NE(device, nullptr);
    }
    // One frame as the headless runner runs it.
    void AppFrame() {
        engine::Input::NewFrame();
        if (bot) bot(*world);
        world->Tick(testsupport::kFrameStep);
    }
    void Play(float seconds) {
        testsupport::RunFrames(testsupport::FramesIn(seconds), [this] { AppFrame(); });
    }

    std::function<void(engine::World&)> bot;
    engine::NullAudioDevice* device = nullptr;
};

const std::set<std::string> kGroups = {"SFX", "Music"};

TEST_P(GameSoundRouting, EverySourceAndEveryVoicePlaysThroughSFXOrMusic) {
    BootApp();
    ASSERT_TRUE(testsupport::RunUntilWallClock(
        [this] { return Logic().CurrentState() == GameLogic::State::InGame; },
        std::chrono::seconds(10), [this] { AppFrame(); }));
    Play(20);

    int sources = 0;
    for (engine::AudioSource* source : world->FindComponents<engine::AudioSource>(true)) {
        ++sources;
        // The ad screens' own sound goes through the Ads group, at the ads volume.
        const bool adSound = source->Owner().Name() == "AdSound" && source->Group() == "Ads";
        EXPECT_TRUE(kGroups.contains(source->Group()) || adSound)
            << source->Owner().Name() << " plays through \"" << source->Group() << "\"";
    }
    EXPECT_GT(sources, 0);

    int effects = 0;
    bool loop = false;
    for (const engine::PlayEvent& e : device->Events()) {
        EXPECT_TRUE(kGroups.contains(e.voice.group))
            << e.voice.clip << " played through \"" << e.voice.group << "\"";
        effects += e.voice.group == "SFX";
        loop = loop || (e.voice.clip == GetParam().loop && e.voice.group == "Music");
    }
    EXPECT_GT(effects, 0) << "the bot's game made no sound: nothing was checked";
    EXPECT_TRUE(loop) << "the game's loop did not play";
}

// With the Sound slider at 0 what the game plays is out of hearing; with the Music slider
// at 0 the loop is too; the other group plays on.
TEST_P(GameSoundRouting, TheSlidersReachTheGamesSounds) {
    BootApp();
    ASSERT_TRUE(testsupport::RunUntilWallClock(
        [this] { return Logic().CurrentState() == GameLogic::State::InGame; },
        std::chrono::seconds(10), [this] { AppFrame(); }));
    Play(2);
    auto slider = [this](const char* name) {
        return FindAnywhere(*world, std::string(name) + " Slider")->GetComponent<engine::Slider>();
    };
    // The loudest effect heard over some play, each frame's next 50 ms.
    auto loudest = [this](std::string_view group, float seconds) {
        float most = 0;
        testsupport::RunFrames(testsupport::FramesIn(seconds), [&] {
            AppFrame();
            most = std::max(most, device->Level(0.05f, group).peak);
        });
        return most;
    };
    const float effects = loudest("SFX", 8);
    const float music = loudest("Music", 1);
    ASSERT_GT(effects, 1e-2f);
    ASSERT_GT(music, 1e-2f);

    // A slider at 0 is -60 dB; a mix of several effects can peak a little above full
    // scale, so "out of hearing" is 2e-3 (over 50 dB down).
    constexpr float kOutOfHearing = 2e-3f;
    slider("Sound")->SetValue(0);
    EXPECT_LT(loudest("SFX", 8), kOutOfHearing);
    EXPECT_GT(loudest("Music", 1), 1e-2f);
    slider("Sound")->SetValue(1);
    slider("Music")->SetValue(0);
    EXPECT_LT(loudest("Music", 1), kOutOfHearing);
    EXPECT_GT(loudest("SFX", 8), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Games, GameSoundRouting,
                         ::testing::Values(GameCase{"merge", sounds::kMusicMerge},
                                           GameCase{"bricks", sounds::kMusicBricks}),
                         [](const auto& p) { return std::string(p.param.game); });

}  // namespace
}  // namespace shelltest
