/*
 * Holds the settings of one sound source and the ids of the voices it started, and passes changes
 * on to the audio system. The system is held weakly and locked for each use, so a source does not
 * keep it alive. Settings are stored for the next Play and also sent to the running voices.
 * One-shots share the group, volume and pitch, while clip, loop and time belong to the main voice.
 */
#include "engine/audio/AudioSourceState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

AudioSourceState::AudioSourceState(std::weak_ptr<AudioSystem> system, const AudioSourceDef& def)
    : _system(std::move(system)), _clip(def.clip), _loop(def.loop) {
    // Goes through the setters so that the definition gets the same checks as later changes; a
    // non-finite volume or pitch leaves the default of 1. No voice exists yet, so nothing is sent
    // to one.
    SetGroup(def.group);
    SetVolume(def.volume);
    SetPitch(def.pitch);
}

AudioSourceState::~AudioSourceState() {
    Stop();
}

void AudioSourceState::SetClip(AudioClipPtr clip) {
    // Compares pointers, not contents: setting the same clip again lets it play on.
    if (clip == _clip) return;
    if (auto system = _system.lock()) system->StopVoice(_main);
    _main = 0;
    _clip = std::move(clip);
}

void AudioSourceState::SetGroup(std::string_view group) {
    auto system = _system.lock();
    if (!system) {
        // Without a mixer the name cannot be resolved, so it is kept as asked and _groupId stays
        // as it was.
        _group = group;
        return;
    }
    const AudioMixer& mixer = system->Mixer();
    const AudioGroupId fallback = mixer.DefaultGroup();
    AudioGroupId id = fallback;
    if (!group.empty()) {
        if (auto found = mixer.FindGroup(group)) {
            // Asking for "Master" in the standard mixer gives SFX and a warning; where the root is
            // itself the default group, the ids match and nothing is logged.
            id = mixer.OutputGroup(*found);
            if (id != *found)
                Log::Warning("audio: sources play through a group, not \"" + std::string(group) +
                             "\"; using " + mixer.GroupName(id));
        } else {
            Log::Warning("audio: no mixer group \"" + std::string(group) + "\"; using " +
                         mixer.GroupName(fallback));
        }
    }
    _groupId = id;
    // Stores the name of the resolved group, so after an empty request Group() gives the default
    // group's name.
    _group = mixer.GroupName(id);
    system->SetVoiceGroup(_main, _groupId);
    for (const auto& shot : _oneShots) system->SetVoiceGroup(shot.id, _groupId);
}

void AudioSourceState::SetVolume(float volume) {
    // Checked before the clamp, which would let NaN through into the stored volume.
    if (!std::isfinite(volume)) {
        Log::Warning("audio: source volume must be a finite number");
        return;
    }
    _volume = std::clamp(volume, 0.0f, 1.0f);
    auto system = _system.lock();
    if (!system) return;
    system->SetVoiceVolume(_main, _volume);
    // Each one-shot keeps its own scale, so its loudness follows the source: a scale of 0.4 gives
    // 0.2 at volume 0.5 and 0.4 at volume 1.
    for (const auto& shot : _oneShots) system->SetVoiceVolume(shot.id, _volume * shot.scale);
}

void AudioSourceState::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        Log::Warning("audio: source pitch must be a finite number");
        return;
    }
    _pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    auto system = _system.lock();
    if (!system) return;
    system->SetVoicePitch(_main, _pitch);
    for (const auto& shot : _oneShots) system->SetVoicePitch(shot.id, _pitch);
}

void AudioSourceState::SetLoop(bool loop) {
    // Sent to the main voice only; a looping one-shot would not end by itself.
    _loop = loop;
    if (auto system = _system.lock()) system->SetVoiceLoop(_main, _loop);
}

void AudioSourceState::Play() {
    auto system = _system.lock();
    if (!system) return;
    // The old voice must go first: its id is overwritten below, after which this source could no
    // longer stop it.
    system->StopVoice(_main);
    _main = system->PlayVoice({.clip = _clip,
                               .group = _groupId,
                               .volume = _volume,
                               .pitch = _pitch,
                               .loop = _loop,
                               .oneShot = false});
}

void AudioSourceState::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip) {
        Log::Warning("audio: one-shot asked to play no clip");
        return;
    }
    auto system = _system.lock();
    if (!system) return;
    // Clears finished one-shots before adding another, so the list does not grow with every sound
    // ever played.
    PruneOneShots(*system);
    // A negative scale is silent and a non-finite one counts as 1. There is no upper limit here,
    // so a one-shot may be louder than its source.
    float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
    VoiceId id = system->PlayVoice({.clip = clip,
                                    .group = _groupId,
                                    .volume = _volume * scale,
                                    .pitch = _pitch,
                                    .loop = false,
                                    .oneShot = true});
    // An id of 0 means that no voice started, so there is nothing to follow.
    if (id != 0) _oneShots.push_back({id, scale});
}

void AudioSourceState::Stop() {
    if (auto system = _system.lock()) {
        system->StopVoice(_main);
        for (const auto& shot : _oneShots) system->StopVoice(shot.id);
    }
    _main = 0;
    _oneShots.clear();
}

bool AudioSourceState::IsPlaying() const {
    auto system = _system.lock();
    if (!system) return false;
    if (system->IsVoicePlaying(_main)) return true;
    // Asks about each one-shot again because finished ones stay listed until the next PlayOneShot
    // or Stop.
    return std::any_of(_oneShots.begin(), _oneShots.end(),
                       [&](const OneShot& shot) { return system->IsVoicePlaying(shot.id); });
}

float AudioSourceState::Time() const {
    auto system = _system.lock();
    // One-shots do not count here, so the time can be 0 while IsPlaying is true.
    return system ? system->VoiceTime(_main) : 0.0f;
}

void AudioSourceState::PruneOneShots(AudioSystem& system) {
    std::erase_if(_oneShots, [&](const OneShot& shot) { return !system.IsVoicePlaying(shot.id); });
}

}  // namespace engine
