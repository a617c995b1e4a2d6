#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

struct OpenALDeviceDef {
    std::string deviceName;  // output to open; empty = the system default
    int maxVoices = 32;      // voices heard at once; the oldest one-shot yields when full
};

// The sound card through OpenAL. Resident clips are uploaded once as 16-bit buffers and
// kept while the clip lives; a streamed clip's voice reads it into a short queue of buffers
// of its own, refilled in Update. Voices are non-positional sources with gain, pitch and
// looping.
class OpenALAudioDevice final : public IAudioDevice {
public:
    // nullptr when no output opens, with the reason in `error`; logs nothing itself.
    static std::unique_ptr<OpenALAudioDevice> Open(const OpenALDeviceDef& def, std::string& error);
    ~OpenALAudioDevice() override;
    OpenALAudioDevice(const OpenALAudioDevice&) = delete;
    OpenALAudioDevice& operator=(const OpenALAudioDevice&) = delete;

    std::string_view Name() const override;
    bool IsReal() const override { return true; }

    VoiceId Start(const VoiceDef& def) override;
    void Stop(VoiceId id) override;
    void SetGain(VoiceId id, float gain) override;
    void SetPitch(VoiceId id, float pitch) override;
    void SetLoop(VoiceId id, bool loop) override;
    bool IsPlaying(VoiceId id) const override;
    std::optional<VoiceInfo> Inspect(VoiceId id) const override;
    void SetPaused(bool paused) override;
    void Update(float deltaSeconds) override;

    // Resident clips held as device buffers now.
    int BufferCount() const;

private:
    struct Impl;
    explicit OpenALAudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
