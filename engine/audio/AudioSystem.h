#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

struct VoiceRequest {
    AudioClipPtr clip;
    // The mixer group it goes through; the root (the default here) means the mixer's
    // default group (AudioMixer::OutputGroup).
    AudioGroupId group = AudioMixer::kMaster;
    float volume = 1;  // linear 0..1, before the group's gain
    float pitch = 1;   // playback rate factor
    bool loop = false;
    bool oneShot = false;
};

// The mixer and the device together: starts voices with gain = volume x group gain (the
// group's own gain times its parents', Master's included) and keeps those gains in step
// with the mixer. Every voice goes through a group (AudioMixer::OutputGroup): a voice
// cannot bypass the group volumes by asking for the root. One per app, on the main
// thread; sources hold it weakly, so it may go before them.
class AudioSystem {
public:
    explicit AudioSystem(std::unique_ptr<IAudioDevice> device,
                         AudioMixer mixer = AudioMixer::Standard());
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioMixer& Mixer() { return _mixer; }
    const AudioMixer& Mixer() const { return _mixer; }
    IAudioDevice& Device() { return *_device; }
    const IAudioDevice& Device() const { return *_device; }

    // 0 when nothing started (no clip, empty clip, device full).
    VoiceId PlayVoice(const VoiceRequest& request);
    void StopVoice(VoiceId id);
    void SetVoiceVolume(VoiceId id, float volume);       // linear, before the group's gain
    void SetVoiceGroup(VoiceId id, AudioGroupId group);  // as for VoiceRequest::group
    void SetVoicePitch(VoiceId id, float pitch);
    void SetVoiceLoop(VoiceId id, bool loop);
    bool IsVoicePlaying(VoiceId id) const;
    float VoiceTime(VoiceId id) const;  // seconds into the clip; 0 once ended
    void StopAll();

    // The app went to the background (true) or came back.
    void SetPaused(bool paused) { _device->SetPaused(paused); }
    // Once per frame with the unscaled frame time (seconds): mixer changes reach the
    // playing voices and ended voices are let go.
    void Update(float unscaledDeltaSeconds);

private:
    struct Voice {
        VoiceId id = 0;
        AudioGroupId group = AudioMixer::kMaster;
        float volume = 1;
    };
    Voice* Find(VoiceId id);
    float GainOf(const Voice& voice) const;

    std::unique_ptr<IAudioDevice> _device;
    AudioMixer _mixer;
    std::vector<Voice> _voices;
    uint64_t _appliedRevision = 0;
};

}  // namespace engine
