#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Mono sound at a fixed sample rate, made from float samples in [-1, 1] and kept as the
// 16-bit PCM a device plays: half the memory of floats, and no second copy to upload.
// Immutable once made, shared between sources and devices through AudioClipPtr.
class AudioClip {
public:
    static constexpr float kFullScale = 32767.0f;  // the PCM value of a sample of 1

    // Non-finite samples become 0 and the rest are clamped to [-1, 1]; a sample rate
    // that is not positive gives an empty clip (logged).
    static std::shared_ptr<const AudioClip> Create(std::string name, int sampleRate,
                                                   std::vector<float> samples);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }  // samples per second
    std::span<const int16_t> Pcm() const { return _pcm; }
    float SampleAt(size_t index) const { return static_cast<float>(_pcm[index]) / kFullScale; }
    // Every sample as a float in [-1, 1]: a copy, for analysis.
    std::vector<float> Samples() const;
    int SampleCount() const { return static_cast<int>(_pcm.size()); }
    float Length() const { return _length; }  // seconds
    bool Empty() const { return _pcm.empty(); }

private:
    AudioClip(std::string name, int sampleRate, std::vector<int16_t> pcm);

    std::string _name;
    int _sampleRate = 0;
    std::vector<int16_t> _pcm;
    float _length = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
