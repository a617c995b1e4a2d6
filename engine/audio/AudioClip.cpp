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
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), sampleRate, std::move(samples)));
}

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : _name(std::move(name)), _sampleRate(sampleRate), _samples(std::move(samples)) {
    _length = _sampleRate > 0
                  ? static_cast<float>(static_cast<double>(_samples.size()) / _sampleRate)
                  : 0.0f;
}

}  // namespace engine
