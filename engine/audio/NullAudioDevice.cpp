#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

NullAudioDevice::NullAudioDevice(size_t maxEvents) : _maxEvents(std::max<size_t>(1, maxEvents)) {}

VoiceId NullAudioDevice::Start(const VoiceDef& def) {
    if (!def.clip || def.clip->Empty()) return 0;
    Voice voice;
    voice.info = {.id = _nextId++,
                  .clip = def.clip->Name(),
                  .group = def.group,
                  .volume = def.volume,
                  .gain = def.gain,
                  .pitch = def.pitch,
                  .loop = def.loop,
                  .oneShot = def.oneShot,
                  .time = 0};
    voice.length = def.clip->Length();
    _voices.push_back(voice);

    ++_playCount;
    if (_events.size() == _maxEvents) _events.pop_front();
    _events.push_back({voice.info, _clock});
    return voice.info.id;
}

NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId id) {
    for (auto& v : _voices)
        if (v.info.id == id) return &v;
    return nullptr;
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId id) const {
    return const_cast<NullAudioDevice*>(this)->Find(id);
}

void NullAudioDevice::Stop(VoiceId id) {
    std::erase_if(_voices, [id](const Voice& v) { return v.info.id == id; });
}

void NullAudioDevice::SetGain(VoiceId id, float gain) {
    if (Voice* v = Find(id)) v->info.gain = gain;
}

void NullAudioDevice::SetPitch(VoiceId id, float pitch) {
    if (Voice* v = Find(id)) v->info.pitch = pitch;
}

void NullAudioDevice::SetLoop(VoiceId id, bool loop) {
    if (Voice* v = Find(id)) v->info.loop = loop;
}

bool NullAudioDevice::IsPlaying(VoiceId id) const {
    return Find(id) != nullptr;
}

std::optional<VoiceInfo> NullAudioDevice::Inspect(VoiceId id) const {
    if (const Voice* v = Find(id)) return v->info;
    return std::nullopt;
}

void NullAudioDevice::Update(float deltaSeconds) {
    if (_paused || !(deltaSeconds > 0.0f) || !std::isfinite(deltaSeconds)) return;
    _clock += deltaSeconds;
    for (auto& v : _voices) {
        v.info.time += deltaSeconds * v.info.pitch;
        if (v.info.loop) v.info.time = std::fmod(v.info.time, v.length);
    }
    std::erase_if(_voices, [](const Voice& v) { return !v.info.loop && v.info.time >= v.length; });
}

std::vector<VoiceInfo> NullAudioDevice::Playing() const {
    std::vector<VoiceInfo> out;
    out.reserve(_voices.size());
    for (const auto& v : _voices) out.push_back(v.info);
    return out;
}

}  // namespace engine
