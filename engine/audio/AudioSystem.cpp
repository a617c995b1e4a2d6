/*
 * Stands between the sources and the device and remembers each voice's volume and group, so that
 * its gain can be worked out again when either, or the mixer, changes. PlayVoice resolves the
 * group, computes the gain and enters the voice in the table once the device has started it.
 * Update moves the device on, drops ended voices and then applies mixer changes. Whether a voice
 * plays, and how far it has got, is asked of the device each time.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/NullAudioDevice.h"

namespace engine {

// A null device is replaced here, which is why the other methods use _device unchecked.
AudioSystem::AudioSystem(std::unique_ptr<IAudioDevice> device, AudioMixer mixer)
    : _device(device ? std::move(device) : std::make_unique<NullAudioDevice>()),
      _mixer(std::move(mixer)),
      _appliedRevision(_mixer.Revision()) {}

AudioSystem::~AudioSystem() {
    StopAll();
}

AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
    for (auto& v : _voices)
        if (v.id == id) return &v;
    return nullptr;
}

float AudioSystem::GainOf(const Voice& voice) const {
    // A volume of 0.5 in a group with gain 0.1 gives 0.05.
    return voice.volume * _mixer.GroupGain(voice.group);
}

VoiceId AudioSystem::PlayVoice(const VoiceRequest& request) {
    // Built with id 0 because the gain needs volume and group before the device hands out the id.
    Voice voice{0, _mixer.OutputGroup(request.group), request.volume};
    VoiceDef def{.clip = request.clip,
                 .gain = GainOf(voice),
                 .pitch = request.pitch,
                 .loop = request.loop,
                 .group = _mixer.GroupName(voice.group),
                 .volume = request.volume,
                 .oneShot = request.oneShot};
    voice.id = _device->Start(def);
    if (voice.id == 0) return 0;
    // Ended voices normally go in Update; this bounds the table if nobody calls it.
    if (_voices.size() >= 256)
        std::erase_if(_voices, [this](const Voice& v) { return !_device->IsPlaying(v.id); });
    _voices.push_back(voice);
    return voice.id;
}

void AudioSystem::StopVoice(VoiceId id) {
    if (id == 0) return;
    _device->Stop(id);
    std::erase_if(_voices, [id](const Voice& v) { return v.id == id; });
}

void AudioSystem::SetVoiceVolume(VoiceId id, float volume) {
    if (Voice* v = Find(id)) {
        v->volume = volume;
        _device->SetGain(id, GainOf(*v));
    }
}

void AudioSystem::SetVoiceGroup(VoiceId id, AudioGroupId group) {
    if (Voice* v = Find(id)) {
        // The group is kept in the table so that later mixer changes use the new one.
        v->group = _mixer.OutputGroup(group);
        _device->SetGain(id, GainOf(*v));
    }
}

void AudioSystem::SetVoicePitch(VoiceId id, float pitch) {
    // Pitch and loop go straight to the device; no mixer change alters them, so the table does not
    // keep them.
    if (id != 0) _device->SetPitch(id, pitch);
}

void AudioSystem::SetVoiceLoop(VoiceId id, bool loop) {
    if (id != 0) _device->SetLoop(id, loop);
}

bool AudioSystem::IsVoicePlaying(VoiceId id) const {
    return id != 0 && _device->IsPlaying(id);
}

float AudioSystem::VoiceTime(VoiceId id) const {
    if (id == 0) return 0.0f;
    auto info = _device->Inspect(id);
    return info ? info->time : 0.0f;
}

void AudioSystem::StopAll() {
    for (const auto& v : _voices) _device->Stop(v.id);
    _voices.clear();
}

void AudioSystem::Update(float unscaledDeltaSeconds) {
    _device->Update(unscaledDeltaSeconds);
    // Comes after the device update, in which voices end, and before the gain pass, so only voices
    // still playing get a new gain.
    std::erase_if(_voices, [this](const Voice& v) { return !_device->IsPlaying(v.id); });
    if (_mixer.Revision() == _appliedRevision) return;
    // However many levels changed since the last frame, one pass brings all voices up to date.
    _appliedRevision = _mixer.Revision();
    for (const auto& v : _voices) _device->SetGain(v.id, GainOf(v));
}

}  // namespace engine
