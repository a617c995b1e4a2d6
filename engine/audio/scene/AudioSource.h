#pragma once
#include <memory>

#include "engine/audio/AudioSourceState.h"
#include "engine/core/Component.h"

namespace engine {

// A sound source on a scene object. Stops what it plays when the object goes inactive.
// Plays through the mixer group of its definition, the mixer's default group (SFX in the
// standard mixer) unless it names one.
class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(AudioSourceDef def, bool playOnEnable = false)
        : _def(std::move(def)), _playOnEnable(playOnEnable) {}

    // Null until the object was created with audio installed.
    AudioSourceState* State() { return _state.get(); }

    void SetClip(AudioClipPtr clip);
    void SetVolume(float volume);
    float Volume() const { return _state ? _state->Volume() : _def.volume; }
    void SetPitch(float pitch);
    float Pitch() const { return _state ? _state->Pitch() : _def.pitch; }
    void SetLoop(bool loop);
    void SetGroup(std::string_view group);
    // The mixer group it plays through (as asked, until the object is created with audio).
    const std::string& Group() const { return _state ? _state->Group() : _def.group; }
    void Play();
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    void Stop();
    bool IsPlaying() const { return _state && _state->IsPlaying(); }

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    AudioSourceDef _def;
    bool _playOnEnable = false;
    std::unique_ptr<AudioSourceState> _state;
};

}  // namespace engine
