#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Hands out a clip's samples in order from where it was opened, going on from the last
// sample to the first, so a looping voice never runs out.
class AudioSampleReader {
public:
    virtual ~AudioSampleReader() = default;
    // Fills `out` with the next samples; fewer than asked (the count returned) only when
    // the source fails.
    virtual size_t Read(std::span<int16_t> out) = 0;
};

// Makes a clip's 16-bit samples as they are played instead of keeping them. Each voice
// opens its own reader, so voices of one clip advance apart.
class AudioSampleSource {
public:
    virtual ~AudioSampleSource() = default;
    virtual size_t SampleCount() const = 0;
    // A reader starting at sample `first` (< SampleCount()); nullptr when it cannot.
    virtual std::unique_ptr<AudioSampleReader> OpenReader(size_t first) const = 0;
};

// Mono sound at a fixed sample rate, as the 16-bit PCM a device plays. Resident clips keep
// every sample (made from floats in [-1, 1]); streamed clips keep a source that makes them
// as they are read, for long sounds of which only a little is needed at a time. Immutable
// once made, shared between sources and devices through AudioClipPtr.
class AudioClip {
public:
    static constexpr float kFullScale = 32767.0f;  // the PCM value of a sample of 1

    // Non-finite samples become 0 and the rest are clamped to [-1, 1]; a sample rate
    // that is not positive gives an empty clip (logged).
    static std::shared_ptr<const AudioClip> Create(std::string name, int sampleRate,
                                                   std::vector<float> samples);
    // A clip read from `source`; a missing source, one of no samples or a sample rate
    // that is not positive gives an empty clip (logged).
    static std::shared_ptr<const AudioClip> Stream(std::string name, int sampleRate,
                                                   std::shared_ptr<const AudioSampleSource> source);
    // The 16-bit value AudioClip::Create keeps for the float sample `s`.
    static int16_t ToPcm(float s);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }  // samples per second
    bool IsStreamed() const { return _source != nullptr; }
    // Every sample of a resident clip; empty for a streamed one.
    std::span<const int16_t> Pcm() const { return _pcm; }
    // One sample as a float in [-1, 1]; a streamed clip makes it on the spot.
    float SampleAt(size_t index) const;
    // Every sample as a float in [-1, 1]: a copy, for analysis.
    std::vector<float> Samples() const;
    int SampleCount() const { return static_cast<int>(_count); }
    float Length() const { return _length; }  // seconds
    bool Empty() const { return _count == 0; }

    // Reads the samples in order from `first`, going on from the last to the first. Never
    // null: a start past the end, or a source that fails, logs once and reads silence.
    std::unique_ptr<AudioSampleReader> OpenReader(size_t first = 0) const;

private:
    AudioClip(std::string name, int sampleRate, std::vector<int16_t> pcm,
              std::shared_ptr<const AudioSampleSource> source, size_t count);

    std::string _name;
    int _sampleRate = 0;
    std::vector<int16_t> _pcm;
    std::shared_ptr<const AudioSampleSource> _source;
    size_t _count = 0;
    float _length = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
