/*
 * Keeps a definition and, when created while an AudioWorld is current, a playback state built from
 * it. The setters write both, so values set before creation reach the state through the
 * definition. Without a state, Play, PlayOneShot and Stop do nothing.
 */
#include "engine/audio/scene/AudioSource.h"

#include "engine/audio/scene/AudioWorld.h"

namespace engine {

void AudioSource::OnCreated() {
    if (AudioWorld* audio = AudioWorld::Current())
        _state = std::make_unique<AudioSourceState>(audio->System(), _def);
}

void AudioSource::OnBecameActive() {
    if (_playOnEnable) Play();
}

void AudioSource::OnBecameInactive() {
    Stop();
}

void AudioSource::SetClip(AudioClipPtr clip) {
    // Copied, not moved, because the state below still needs the parameter.
    _def.clip = clip;
    if (_state) _state->SetClip(std::move(clip));
}
void AudioSource::SetVolume(float volume) {
    _def.volume = volume;
    if (_state) _state->SetVolume(volume);
}
void AudioSource::SetPitch(float pitch) {
    _def.pitch = pitch;
    if (_state) _state->SetPitch(pitch);
}
void AudioSource::SetLoop(bool loop) {
    _def.loop = loop;
    if (_state) _state->SetLoop(loop);
}
void AudioSource::SetGroup(std::string_view group) {
    _def.group = std::string(group);
    if (_state) _state->SetGroup(group);
}
void AudioSource::Play() {
    if (_state) _state->Play();
}
void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (_state) _state->PlayOneShot(clip, volumeScale);
}
void AudioSource::Stop() {
    if (_state) _state->Stop();
}

}  // namespace engine
