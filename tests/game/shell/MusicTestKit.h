#pragma once
// The shell booted with sound: the real boot scene (music player, settings) on a null audio
// device that tells what would be heard, with the stand-in games of ShellTestKit.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ShellTestKit.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Time.h"
#include "game/shell/AdsAgent.h"
#include "game/shell/MusicPlayer.h"
#include "game/shell/sounds/GameSounds.h"

namespace shelltest {

// The game's sounds, rendered once for the whole test program (the music takes a while);
// each world gets a copy that shares the rendered clips.
inline engine::SoundBank RenderedGameSounds() {
    static const engine::SoundBank bank = [] {
        engine::SoundBank b = sounds::BuildGameSoundBank();
        for (const std::string& name : b.Names()) b.Get(name);
        return b;
    }();
    return bank;
}

class SoundShellFixture : public ShellFixture {
protected:
    ~SoundShellFixture() override { engine::Time::SetTimeScale(1); }
    // Boots with the game's sounds on a null device to the main menu.
    void BootWithSound(int gameScenes = 3) {
        beforeBoot = [this](engine::World& w) {
            auto owned = std::make_unique<engine::NullAudioDevice>();
            device = owned.get();
            w.AddSystem<engine::AudioWorld>(std::move(owned), RenderedGameSounds());
        };
        ConfigureServices();
        StartWorld(gameScenes);
        ASSERT_TRUE(BootToMenu());
    }
    void Play(int index) {
        ASSERT_TRUE(Logic().LoadGame(index));
        ASSERT_TRUE(Settle());
        ASSERT_EQ(Logic().CurrentState(), GameLogic::State::InGame);
    }
    void Run(float seconds) { Frames(testsupport::FramesIn(seconds)); }

    engine::AudioWorld& Audio() { return *world->GetSystem<engine::AudioWorld>(); }
    MusicPlayer& Player() { return *world->FindComponent<MusicPlayer>(true); }
    // The voices playing now through `group`.
    std::vector<engine::VoiceInfo> VoicesIn(std::string_view group) const {
        std::vector<engine::VoiceInfo> out;
        for (const engine::VoiceInfo& v : device->Playing())
            if (v.group == group) out.push_back(v);
        return out;
    }
    // The voice playing `clip` now, if one does.
    std::optional<engine::VoiceInfo> VoiceOf(std::string_view clip) const {
        for (const engine::VoiceInfo& v : device->Playing())
            if (v.clip == clip) return v;
        return std::nullopt;
    }
    // What is heard of `group` now: the RMS of its mix over `seconds` (a whole loop's
    // length measures the same wherever the loop is).
    float Heard(std::string_view group, float seconds) const {
        return device->Level(seconds, group).rms;
    }

    engine::NullAudioDevice* device = nullptr;
};

}  // namespace shelltest
