#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"

namespace engine {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

bool Finite(float v) {
    return std::isfinite(v);
}

// Whole samples covering `seconds`; float noise (0.1f is a hair above 0.1) adds none.
size_t SamplesFor(double seconds, double sampleRate) {
    return static_cast<size_t>(std::max(0.0, std::ceil(seconds * sampleRate - 1e-3)));
}

// Softens the step of square and saw waves so high notes do not alias into hiss.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double EnvelopeLevel(const Envelope& e, double t, double duration) {
    auto held = [&](double x) {
        if (x < e.attack) return x / e.attack;
        if (x < e.attack + e.decay) return 1.0 - (1.0 - e.sustain) * (x - e.attack) / e.decay;
        return static_cast<double>(e.sustain);
    };
    if (t < duration) return held(t);
    double fromLevel = held(duration);
    if (e.release <= 0.0f) return 0.0;
    return std::max(0.0, fromLevel * (1.0 - (t - duration) / e.release));
}

Envelope Sanitized(Envelope e) {
    auto nonNegative = [](float v) { return Finite(v) ? std::max(0.0f, v) : 0.0f; };
    e.attack = nonNegative(e.attack);
    e.decay = nonNegative(e.decay);
    e.release = nonNegative(e.release);
    e.sustain = Finite(e.sustain) ? std::clamp(e.sustain, 0.0f, 1.0f) : 0.0f;
    return e;
}

struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    double Next() {  // white, in [-1, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

bool Usable(const SoundDef& def, const SynthLayer& layer, size_t index) {
    const char* why = nullptr;
    if (!Finite(layer.start) || !Finite(layer.gain) || !Finite(layer.endFrequency))
        why = "a value is not a finite number";
    else if (!Finite(layer.duration) || layer.duration <= 0.0f)
        why = "its duration is not positive";
    else if (!Finite(layer.frequency) || layer.frequency <= 0.0f)
        why = "its frequency is not positive";
    if (!why) return true;
    Log::Warning("audio: sound \"" + def.name + "\" layer " +
                 FormatInt(static_cast<int64_t>(index)) + " skipped: " + why);
    return false;
}

void RenderLayer(const SynthLayer& layer, int sampleRate, bool loop, std::vector<float>& out) {
    const Envelope env = Sanitized(layer.envelope);
    const double sr = sampleRate;
    const double duration = layer.duration;
    const size_t count = SamplesFor(duration + env.release, sr);
    const auto first = static_cast<size_t>(std::lround(std::max(0.0f, layer.start) * sr));
    const size_t total = out.size();
    if (total == 0) return;

    const double f0 = layer.frequency;
    const double f1 = layer.endFrequency > 0.0f ? layer.endFrequency : f0;
    // Exponential glide as a per-sample factor, reached after `duration`.
    const double glide = std::pow(f1 / f0, 1.0 / std::max(1.0, duration * sr));
    const auto glideSamples = static_cast<size_t>(duration * sr);

    double freq = f0;
    double phase = 0.0;
    double lowPassed = 0.0;
    Noise noise(layer.seed);

    for (size_t i = 0; i < count; ++i) {
        size_t at = first + i;
        if (loop)
            at %= total;
        else if (at >= total)
            break;

        const double dt = std::min(0.5, freq / sr);
        double value = 0.0;
        switch (layer.wave) {
            case Waveform::Sine:
                value = std::sin(kTwoPi * phase);
                break;
            case Waveform::Square:
                value = phase < 0.5 ? 1.0 : -1.0;
                value += PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
                break;
            case Waveform::Triangle:
                value = 4.0 * std::abs(phase - 0.5) - 1.0;
                break;
            case Waveform::Saw:
                value = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
                break;
            case Waveform::Noise: {
                // One-pole low-pass at `freq`, scaled back to the loudness of plain noise.
                const double a = 1.0 - std::exp(-kTwoPi * freq / sr);
                lowPassed += a * (noise.Next() - lowPassed);
                value = lowPassed * std::sqrt((2.0 - a) / a);
                break;
            }
        }
        const double level = EnvelopeLevel(env, static_cast<double>(i) / sr, duration);
        out[at] += static_cast<float>(value * level * layer.gain);

        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        if (i < glideSamples) freq *= glide;
    }
}

}  // namespace

float NoteFrequency(int midiNote) {
    return static_cast<float>(440.0 * std::pow(2.0, (midiNote - 69) / 12.0));
}

std::vector<float> SoundSynth::RenderSamples(const SoundDef& def) {
    const int sampleRate = std::clamp(def.sampleRate, 8000, 96000);
    std::vector<const SynthLayer*> layers;
    for (size_t i = 0; i < def.layers.size(); ++i)
        if (Usable(def, def.layers[i], i)) layers.push_back(&def.layers[i]);

    double seconds = 0.0;
    if (Finite(def.length) && def.length > 0.0f) {
        seconds = def.length;
    } else {
        for (const SynthLayer* l : layers) {
            const Envelope env = Sanitized(l->envelope);
            seconds = std::max(
                seconds, static_cast<double>(std::max(0.0f, l->start)) + l->duration + env.release);
        }
    }
    seconds = std::min(seconds, static_cast<double>(kMaxSeconds));
    std::vector<float> samples(SamplesFor(seconds, sampleRate), 0.0f);
    const bool loop = def.loop && Finite(def.length) && def.length > 0.0f;
    for (const SynthLayer* l : layers) RenderLayer(*l, sampleRate, loop, samples);

    if (Finite(def.peak) && def.peak > 0.0f) {
        float loudest = 0.0f;
        for (float s : samples) loudest = std::max(loudest, std::abs(s));
        if (loudest > 0.0f) {
            const float scale = std::min(def.peak, 1.0f) / loudest;
            for (float& s : samples) s *= scale;
        }
    }
    return samples;
}

AudioClipPtr SoundSynth::Render(const SoundDef& def) {
    return AudioClip::Create(def.name, std::clamp(def.sampleRate, 8000, 96000), RenderSamples(def));
}

}  // namespace engine
