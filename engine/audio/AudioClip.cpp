#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int sampleRate,
                                                   std::vector<float> samples) {
    if (sampleRate <= 0) {
        Log::Warning("audio: clip \"" + name + "\" has sample rate " + FormatInt(sampleRate) +
                     "; it stays empty");
        sampleRate = 0;
        samples.clear();
    }
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        pcm[i] = static_cast<int16_t>(std::lround(s * kFullScale));
    }
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), sampleRate, std::move(pcm)));
}

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> pcm)
    : _name(std::move(name)), _sampleRate(sampleRate), _pcm(std::move(pcm)) {
    _length =
        _sampleRate > 0 ? static_cast<float>(static_cast<double>(_pcm.size()) / _sampleRate) : 0.0f;
}

std::vector<float> AudioClip::Samples() const {
    std::vector<float> out(_pcm.size());
    for (size_t i = 0; i < _pcm.size(); ++i) out[i] = SampleAt(i);
    return out;
}

}  // namespace engine
