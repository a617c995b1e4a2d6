#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Mono PCM sound: float samples in [-1, 1] at a fixed sample rate. Immutable once made,
// shared between sources and devices through AudioClipPtr.
class AudioClip {
public:
    // Non-finite samples become 0 and the rest are clamped to [-1, 1]; a sample rate
    // that is not positive gives an empty clip (logged).
    static std::shared_ptr<const AudioClip> Create(std::string name, int sampleRate,
                                                   std::vector<float> samples);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }  // samples per second
    std::span<const float> Samples() const { return _samples; }
    int SampleCount() const { return static_cast<int>(_samples.size()); }
    float Length() const { return _length; }  // seconds
    bool Empty() const { return _samples.empty(); }

private:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

    std::string _name;
    int _sampleRate = 0;
    std::vector<float> _samples;
    float _length = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
