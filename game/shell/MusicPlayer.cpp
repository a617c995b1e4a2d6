/*
 * Picks one wanted loop per frame from the shell's state and fades the playing tracks towards it.
 * OnFrame drives it all: WantedNow names the loop, Start adds a silent track if none plays it, and
 * Advance moves each track's level and drops the ones that have faded out. The ad event only sets
 * a flag, which the next frame reads. Clips are cached by name, so each is looked up once.
 */
#include "game/shell/MusicPlayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioSourceState.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "game/shell/AdsAgent.h"
#include "game/shell/GameLogic.h"
#include "game/shell/sounds/GameSounds.h"

using engine::Log;

namespace {
// Source volume at fade level `level`: a quarter sine, so a crossfade keeps the power even.
float FadeGain(float level) {
    // While one loop rises as the other falls, their levels add up to 1 and the squares of their
    // gains do too: at 0.5 each, both gains are about 0.707 and 0.5 + 0.5 = 1.
    return std::sin(std::clamp(level, 0.0f, 1.0f) * std::numbers::pi_v<float> * 0.5f);
}
}  // namespace

MusicPlayerDef DefaultMusic() {
    return {
        .menu = std::string(sounds::kMusicLoop),
        .games = {{1, std::string(sounds::kMusicMerge)}, {2, std::string(sounds::kMusicBricks)}}};
}

MusicPlayer::MusicPlayer() : MusicPlayer(DefaultMusic()) {}
MusicPlayer::MusicPlayer(MusicPlayerDef def) : _def(std::move(def)) {
    // Tested before the clamp, because std::clamp lets NaN through. A fade time that is not finite
    // becomes 0, which Advance treats as an instant change.
    if (!std::isfinite(_def.volume)) _def.volume = 1;
    _def.volume = std::clamp(_def.volume, 0.0f, 1.0f);
    if (!std::isfinite(_def.fadeSeconds)) _def.fadeSeconds = 0;
}
MusicPlayer::~MusicPlayer() = default;

void MusicPlayer::OnCreated() {
    _audio = GetWorld().GetSystem<engine::AudioWorld>();
    _adEvent =
        AdsAgent::FullScreenAdEvent.Subscribe([this](bool covering) { _adCovering = covering; });
}

void MusicPlayer::OnFirstRun() {
    // Prepared now (a pass over each loop for its level), behind the boot's loading screen,
    // so no scene change waits for one.
    ClipNamed(_def.menu);
    for (const auto& [index, clip] : _def.games) ClipNamed(clip);
}

engine::AudioClipPtr MusicPlayer::ClipNamed(const std::string& name) {
    if (!_audio || name.empty()) return nullptr;
    auto it = _clips.find(name);
    // A miss is stored as null as well, so OnFrame can ask for an absent clip every frame without
    // another lookup or log line.
    if (it == _clips.end()) it = _clips.emplace(name, _audio->Clip(name)).first;  // logs a miss
    return it->second;
}

std::string MusicPlayer::WantedNow() {
    // The ad comes first, so it silences the music in every state.
    if (_adCovering) return {};
    const GameLogic* logic = GameLogic::Instance();
    if (!logic) return _def.menu;
    switch (logic->CurrentState()) {
        case GameLogic::State::Booting:
            return {};
        case GameLogic::State::MainMenu:
            return _def.menu;
        case GameLogic::State::LoadingGame:
        case GameLogic::State::InGame:
        case GameLogic::State::Reloading:
            break;
    }
    // Loading, playing and reloading give the same answer for one index, so a restart changes
    // nothing and the loop plays on.
    const int index = logic->CurrentGameIndex();
    if (auto it = _def.games.find(index); it != _def.games.end()) return it->second;
    // insert reports true only the first time an index goes in, so each scene is logged once
    // though this runs every frame.
    if (_unscored.insert(index).second)
        Log::Warning("MusicPlayer: scene " + engine::FormatInt(index) +
                     " has no loop of its own; the menu's plays on");
    return _def.menu;
}

void MusicPlayer::Announce(const std::string& next) const {
    std::string line = "MusicPlayer: ";
    if (!next.empty())
        line += next + " fades in";
    else
        line += "silence";
    // _wanted still holds the old loop here, since OnFrame calls this before replacing it.
    if (!_wanted.empty()) line += ", " + _wanted + " fades out";
    if (_adCovering) line += " (a full-screen ad covers the game)";
    Log::Info(line);
}

void MusicPlayer::Start(const std::string& clip) {
    engine::AudioClipPtr samples = ClipNamed(clip);
    // A clip that is not null also proves _audio is set, as ClipNamed returns null without it.
    if (!samples) return;
    // Starts at volume 0; Advance raises it in the same frame.
    auto source = std::make_unique<engine::AudioSourceState>(
        _audio->System(),
        engine::AudioSourceDef{.clip = samples, .group = _def.group, .volume = 0, .loop = true});
    source->Play();
    _tracks.push_back({clip, std::move(source), 0.0f});
}

void MusicPlayer::OnFrame() {
    if (!_audio) return;
    std::string wanted = WantedNow();
    if (wanted != _wanted) Announce(wanted);
    _wanted = std::move(wanted);
    // A track still fading out counts as known, so it turns round from its present level and no
    // second source is started. That keeps at most one track per clip.
    const bool known = std::any_of(_tracks.begin(), _tracks.end(),
                                   [this](const Track& t) { return t.clip == _wanted; });
    if (!_wanted.empty() && !known) Start(_wanted);
    Advance(GetWorld().GetTime().unscaledDeltaTime);
}

void MusicPlayer::Advance(float seconds) {
    // With a fade of 0.75 s, a frame of 0.015 s moves the level by 0.02, so a full fade takes 50
    // frames. A fade time of zero or less gives a step of 1, the whole way at once.
    const float step = _def.fadeSeconds > 0 ? std::max(0.0f, seconds) / _def.fadeSeconds : 1.0f;
    for (Track& track : _tracks) {
        const float target = track.clip == _wanted ? 1.0f : 0.0f;
        // min and max stop the level at its target, so a long frame cannot overshoot.
        track.level = track.level < target ? std::min(target, track.level + step)
                                           : std::max(target, track.level - step);
        track.source->SetVolume(_def.volume * FadeGain(track.level));
    }
    // A loop faded out all the way stops.
    std::erase_if(_tracks, [this](const Track& t) { return t.level <= 0 && t.clip != _wanted; });
}

void MusicPlayer::StopAll() {
    _tracks.clear();  // each source stops what it plays as it goes
}

void MusicPlayer::OnBecameInactive() {
    // _wanted is kept, so the next OnFrame finds no track for it and starts the loop again from
    // silence, without a log line.
    StopAll();
}

void MusicPlayer::OnDestroyed() {
    // The handler captures this, so it has to go before the player does.
    _adEvent.Reset();
    StopAll();
}

std::vector<std::string> MusicPlayer::Sounding() const {
    std::vector<std::string> out;
    for (const Track& t : _tracks) out.push_back(t.clip);
    return out;
}

float MusicPlayer::FadeLevel(std::string_view clip) const {
    for (const Track& t : _tracks)
        if (t.clip == clip) return t.level;
    return 0.0f;
}
