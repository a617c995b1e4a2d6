#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// One clip playing on a device. Ids are never reused; 0 means "no voice".
using VoiceId = uint64_t;

struct VoiceDef {
    AudioClipPtr clip;
    float gain = 1;   // linear, final (source volume x group gain)
    float pitch = 1;  // playback rate factor, > 0
    bool loop = false;
    // Who asked, for tracking and diagnostics; a device does not mix by these.
    std::string group;
    float volume = 1;  // linear, the source's volume (times the one-shot scale)
    bool oneShot = false;
};

struct VoiceInfo {
    VoiceId id = 0;
    std::string clip;
    std::string group;  // the group it started in
    float volume = 1;   // linear
    float gain = 1;     // linear
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    float time = 0;  // seconds into the clip
};

// Where voices are heard. All calls on the main thread.
class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;

    virtual std::string_view Name() const = 0;
    // True when sound reaches an output.
    virtual bool IsReal() const = 0;

    // Starts a voice; 0 when nothing could start (no clip, empty clip, no free voice).
    virtual VoiceId Start(const VoiceDef& def) = 0;
    virtual void Stop(VoiceId id) = 0;
    virtual void SetGain(VoiceId id, float gain) = 0;
    virtual void SetPitch(VoiceId id, float pitch) = 0;
    virtual void SetLoop(VoiceId id, bool loop) = 0;
    virtual bool IsPlaying(VoiceId id) const = 0;
    // The voice's state, nullopt once it has ended.
    virtual std::optional<VoiceInfo> Inspect(VoiceId id) const = 0;

    // Holds every voice where it is (app in the background) or lets them go on.
    virtual void SetPaused(bool paused) = 0;
    // Once per frame with the real (unscaled) frame time in seconds; ended voices go.
    virtual void Update(float deltaSeconds) = 0;
};

}  // namespace engine
