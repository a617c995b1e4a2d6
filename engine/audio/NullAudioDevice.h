#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// A play request as the null device saw it.
struct PlayEvent {
    VoiceInfo voice;  // as it started (time 0)
    double at = 0;    // seconds of device clock when it started
};

// How loud a stretch of output is (linear, 1 = a full-scale sample).
struct OutputLevel {
    float rms = 0;
    float peak = 0;
};

// Silent device that keeps account of what plays: a log of play requests and the voices
// playing now, whose time advances with Update (scaled by pitch). It can also tell what a
// real output would let be heard now (Mix, Level). Used headless, in tests and whenever no
// output opens.
class NullAudioDevice final : public IAudioDevice {
public:
    static constexpr float kLevelWindow = 0.1f;   // s of output Level measures by default
    static constexpr int kMixSampleRate = 44100;  // samples per second of Mix by default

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

    // What would be heard over the next `seconds`: the sum of the playing voices, each its
    // clip's samples from where it is now (faster by its pitch; a loop wraps, a clip that
    // ends falls silent) times its gain, at `sampleRate`. Only the voices that started in
    // `group`, when it is not empty. Silence while paused; no output clipping.
    std::vector<float> Mix(float seconds, int sampleRate = kMixSampleRate,
                           std::string_view group = {}) const;
    // The level of Mix over `seconds`.
    OutputLevel Level(float seconds = kLevelWindow, std::string_view group = {}) const;

private:
    struct Voice {
        VoiceInfo info;
        AudioClipPtr clip;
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
