#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// A play request as the null device saw it.
struct PlayEvent {
    VoiceInfo voice;  // as it started (time 0)
    double at = 0;    // seconds of device clock when it started
};

// Silent device that keeps account of what plays: a log of play requests and the voices
// playing now, whose time advances with Update (scaled by pitch). Used headless, in tests
// and whenever no output opens.
class NullAudioDevice final : public IAudioDevice {
public:
    // Keeps at most `maxEvents` play events (oldest dropped) so long runs stay small.
    explicit NullAudioDevice(size_t maxEvents = 4096);

    std::string_view Name() const override { return "null"; }
    bool IsReal() const override { return false; }

    VoiceId Start(const VoiceDef& def) override;
    void Stop(VoiceId id) override;
    void SetGain(VoiceId id, float gain) override;
    void SetPitch(VoiceId id, float pitch) override;
    void SetLoop(VoiceId id, bool loop) override;
    bool IsPlaying(VoiceId id) const override;
    std::optional<VoiceInfo> Inspect(VoiceId id) const override;
    void SetPaused(bool paused) override { _paused = paused; }
    void Update(float deltaSeconds) override;

    // Play events, oldest first.
    const std::deque<PlayEvent>& Events() const { return _events; }
    void ClearEvents() { _events.clear(); }
    // Voices started since creation, including events already dropped from the log.
    uint64_t PlayCount() const { return _playCount; }
    // Voices playing now, in the order they started.
    std::vector<VoiceInfo> Playing() const;
    bool Paused() const { return _paused; }
    double Clock() const { return _clock; }  // seconds of unpaused updates

private:
    struct Voice {
        VoiceInfo info;
        float length = 0;  // seconds
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    std::vector<Voice> _voices;
    std::deque<PlayEvent> _events;
    size_t _maxEvents;
    uint64_t _playCount = 0;
    VoiceId _nextId = 1;
    double _clock = 0;
    bool _paused = false;
};

}  // namespace engine
