#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <array>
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

// What stays fixed while a layer plays.
struct LayerShape {
    LayerShape(const SynthLayer& layer, int sampleRate)
        : wave(layer.wave), gain(layer.gain), env(Sanitized(layer.envelope)), sr(sampleRate) {
        duration = layer.duration;
        count = SamplesFor(duration + env.release, sr);
        first = static_cast<size_t>(std::lround(std::max(0.0f, layer.start) * sr));
        f0 = layer.frequency;
        const double f1 = layer.endFrequency > 0.0f ? layer.endFrequency : f0;
        // Exponential glide as a per-sample factor, reached after `duration`.
        glide = std::pow(f1 / f0, 1.0 / std::max(1.0, duration * sr));
        glideSamples = static_cast<size_t>(duration * sr);
        seed = layer.seed;
    }
    Waveform wave;
    float gain;
    Envelope env;
    double sr;
    double duration = 0;
    size_t count = 0;  // samples the layer sounds, release included
    size_t first = 0;  // sample it starts at
    double f0 = 0;
    double glide = 1;
    size_t glideSamples = 0;
    uint32_t seed = 1;
};

// Where a layer's oscillator is: one Step per sample, so its output depends only on how
// many steps it took, whoever drives it.
struct LayerState {
    explicit LayerState(const LayerShape& s) : freq(s.f0), noise(s.seed) {}

    // The layer's contribution at step `i` (0 when `sound` is false: the state still
    // moves on exactly as if it had sounded), then the next step.
    float Step(const LayerShape& s, bool sound) {
        const double dt = std::min(0.5, freq / s.sr);
        double value = 0.0;
        switch (s.wave) {
            case Waveform::Sine:
                if (sound) value = std::sin(kTwoPi * phase);
                break;
            case Waveform::Square:
                if (sound) {
                    value = phase < 0.5 ? 1.0 : -1.0;
                    value += PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
                }
                break;
            case Waveform::Triangle:
                if (sound) value = 4.0 * std::abs(phase - 0.5) - 1.0;
                break;
            case Waveform::Saw:
                if (sound) value = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
                break;
            case Waveform::Noise: {
                // One-pole low-pass at `freq`, scaled back to the loudness of plain noise.
                const double a = 1.0 - std::exp(-kTwoPi * freq / s.sr);
                lowPassed += a * (noise.Next() - lowPassed);
                if (sound) value = lowPassed * std::sqrt((2.0 - a) / a);
                break;
            }
        }
        float out = 0.0f;
        if (sound) {
            const double level = EnvelopeLevel(s.env, static_cast<double>(i) / s.sr, s.duration);
            out = static_cast<float>(value * level * s.gain);
        }
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        if (i < s.glideSamples) freq *= s.glide;
        ++i;
        return out;
    }

    double freq;
    double phase = 0.0;
    double lowPassed = 0.0;
    Noise noise;
    size_t i = 0;  // steps taken
};

void RenderLayer(const SynthLayer& layer, int sampleRate, bool loop, std::vector<float>& out) {
    const size_t total = out.size();
    if (total == 0) return;
    const LayerShape shape(layer, sampleRate);
    LayerState state(shape);
    for (size_t i = 0; i < shape.count; ++i) {
        size_t at = shape.first + i;
        if (loop)
            at %= total;
        else if (at >= total)
            break;
        out[at] += state.Step(shape, true);
    }
}

// A definition worked out: its rate, usable layers, length and whether tails wrap.
struct Plan {
    int sampleRate = 0;
    std::vector<SynthLayer> layers;
    size_t total = 0;  // samples
    bool loop = false;
    float peak = 0;  // the loudest sample's level; 0 = unscaled
};

Plan MakePlan(const SoundDef& def) {
    Plan plan;
    plan.sampleRate = std::clamp(def.sampleRate, 8000, 96000);
    for (size_t i = 0; i < def.layers.size(); ++i)
        if (Usable(def, def.layers[i], i)) plan.layers.push_back(def.layers[i]);

    double seconds = 0.0;
    if (Finite(def.length) && def.length > 0.0f) {
        seconds = def.length;
    } else {
        for (const SynthLayer& l : plan.layers) {
            const Envelope env = Sanitized(l.envelope);
            seconds = std::max(
                seconds, static_cast<double>(std::max(0.0f, l.start)) + l.duration + env.release);
        }
    }
    seconds = std::min(seconds, static_cast<double>(SoundSynth::kMaxSeconds));
    plan.total = SamplesFor(seconds, plan.sampleRate);
    plan.loop = def.loop && Finite(def.length) && def.length > 0.0f;
    plan.peak = Finite(def.peak) && def.peak > 0.0f ? std::min(def.peak, 1.0f) : 0.0f;
    return plan;
}

// The factor that brings the loudest sample to the plan's peak; 1 when it stays unscaled.
struct PeakScale {
    bool scaled = false;
    float scale = 1.0f;
};

PeakScale ScaleFor(float peak, float loudest) {
    if (peak <= 0.0f || !(loudest > 0.0f)) return {};
    return {true, peak / loudest};
}

class SynthSource;

// Makes the samples of one pass of the sound from `pos` on. Each layer sounds once per pass,
// and one whose tail wraps over the seam also sounds in the next passes: a state per pass
// it is heard in ("lap"), the newest first, as RenderLayer adds them.
class SynthReader final : public AudioSampleReader {
public:
    SynthReader(std::shared_ptr<const SynthSource> source, size_t first);
    size_t Read(std::span<int16_t> out) override;
    // The loudest unscaled sample of the next `count`, as RenderSamples has them before
    // the peak scale.
    float Loudest(size_t count);

private:
    // Mixes the next `count` samples a piece at a time, handing each piece to
    // `take(done, n)` while it lies in _mix.
    template <class Take>
    void Produce(size_t count, Take take);
    void Mix(size_t n);  // the next `n` samples into _mix, not past the seam
    void Wrap();

    std::shared_ptr<const SynthSource> _source;
    std::vector<LayerState> _laps;  // per layer, its laps in a row (SynthSource::firstLap)
    size_t _pos = 0;
    std::array<float, 1024> _mix{};
};

class SynthSource final : public AudioSampleSource,
                          public std::enable_shared_from_this<SynthSource> {
public:
    explicit SynthSource(Plan p) : plan(std::move(p)) {
        const auto total = static_cast<int64_t>(plan.total);
        shapes.reserve(plan.layers.size());
        firstLap.reserve(plan.layers.size() + 1);
        laps.reserve(plan.layers.size());
        for (const SynthLayer& layer : plan.layers) {
            const LayerShape& shape = shapes.emplace_back(layer, plan.sampleRate);
            firstLap.push_back(laps.size());
            const auto from = static_cast<int64_t>(shape.first);
            const auto to = from + static_cast<int64_t>(shape.count);
            // A layer wrapping over the seam is heard again in later passes.
            const int64_t passes = plan.loop && total > 0 ? (to - 1) / total + 1 : 1;
            for (int64_t k = 0; k < passes; ++k) {
                const int64_t a = std::clamp<int64_t>(from - k * total, 0, total);
                const int64_t b = std::clamp<int64_t>(to - k * total, 0, total);
                laps.push_back({static_cast<size_t>(a), static_cast<size_t>(std::max(a, b)),
                                static_cast<size_t>(k) * plan.total});
            }
        }
        firstLap.push_back(laps.size());
        laps.shrink_to_fit();
        // The shapes say all the readers need.
        plan.layers = {};
    }

    size_t SampleCount() const override { return plan.total; }
    std::unique_ptr<AudioSampleReader> OpenReader(size_t first) const override {
        if (first >= plan.total) return nullptr;
        return std::make_unique<SynthReader>(shared_from_this(), first);
    }

    // Where one lap sounds in a pass: samples [from, to), at layer step j + offset - first.
    struct Lap {
        size_t from, to;
        size_t offset;
    };
    Plan plan;
    std::vector<LayerShape> shapes;
    std::vector<Lap> laps;
    std::vector<size_t> firstLap;  // per layer, then the end
    PeakScale scale;
};

SynthReader::SynthReader(std::shared_ptr<const SynthSource> source, size_t first)
    : _source(std::move(source)), _pos(first) {
    const SynthSource& src = *_source;
    _laps.reserve(src.laps.size());
    for (size_t l = 0; l + 1 < src.firstLap.size(); ++l) {
        const LayerShape& shape = src.shapes[l];
        for (size_t k = src.firstLap[l]; k < src.firstLap[l + 1]; ++k) {
            LayerState& state = _laps.emplace_back(shape);
            // Steps this lap took before `first`: run without sound, so it goes on exactly.
            const size_t at = first + src.laps[k].offset;
            const size_t steps = at > shape.first ? std::min(at - shape.first, shape.count) : 0;
            while (state.i < steps) state.Step(shape, false);
        }
    }
}

void SynthReader::Mix(size_t n) {
    const SynthSource& src = *_source;
    std::fill_n(_mix.begin(), n, 0.0f);
    const size_t end = _pos + n;
    for (size_t l = 0; l + 1 < src.firstLap.size(); ++l) {
        const LayerShape& shape = src.shapes[l];
        for (size_t k = src.firstLap[l]; k < src.firstLap[l + 1]; ++k) {
            const SynthSource::Lap& lap = src.laps[k];
            const size_t from = std::max(lap.from, _pos);
            const size_t to = std::min(lap.to, end);
            LayerState& state = _laps[k];
            for (size_t j = from; j < to; ++j) _mix[j - _pos] += state.Step(shape, true);
        }
    }
    _pos = end;
    if (_pos == src.plan.total) Wrap();
}

void SynthReader::Wrap() {
    // The next pass: each lap goes on as the one after it, and the newest starts afresh.
    const SynthSource& src = *_source;
    for (size_t l = 0; l + 1 < src.firstLap.size(); ++l) {
        const size_t first = src.firstLap[l];
        for (size_t k = src.firstLap[l + 1] - 1; k > first; --k) _laps[k] = _laps[k - 1];
        _laps[first] = LayerState(src.shapes[l]);
    }
    _pos = 0;
}

template <class Take>
void SynthReader::Produce(size_t count, Take take) {
    const size_t total = _source->plan.total;
    for (size_t done = 0; done < count;) {
        const size_t n = std::min({count - done, total - _pos, _mix.size()});
        Mix(n);
        take(done, n);
        done += n;
    }
}

float SynthReader::Loudest(size_t count) {
    float loudest = 0.0f;
    Produce(count, [&](size_t, size_t n) {
        for (size_t j = 0; j < n; ++j) loudest = std::max(loudest, std::abs(_mix[j]));
    });
    return loudest;
}

size_t SynthReader::Read(std::span<int16_t> out) {
    const PeakScale scale = _source->scale;
    Produce(out.size(), [&](size_t done, size_t n) {
        for (size_t j = 0; j < n; ++j) {
            float s = _mix[j];
            if (scale.scaled) s *= scale.scale;
            out[done + j] = AudioClip::ToPcm(s);
        }
    });
    return out.size();
}

}  // namespace

float NoteFrequency(int midiNote) {
    return static_cast<float>(440.0 * std::pow(2.0, (midiNote - 69) / 12.0));
}

std::vector<float> SoundSynth::RenderSamples(const SoundDef& def) {
    const Plan plan = MakePlan(def);
    std::vector<float> samples(plan.total, 0.0f);
    for (const SynthLayer& l : plan.layers) RenderLayer(l, plan.sampleRate, plan.loop, samples);

    float loudest = 0.0f;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    if (const PeakScale scale = ScaleFor(plan.peak, loudest); scale.scaled)
        for (float& s : samples) s *= scale.scale;
    return samples;
}

AudioClipPtr SoundSynth::Render(const SoundDef& def) {
    return AudioClip::Create(def.name, std::clamp(def.sampleRate, 8000, 96000), RenderSamples(def));
}

std::shared_ptr<const AudioSampleSource> SoundSynth::MakeSource(const SoundDef& def) {
    auto source = std::make_shared<SynthSource>(MakePlan(def));
    if (source->plan.total == 0) return source;
    // The peak pass: the whole sound once, a piece at a time.
    SynthReader pass(source, 0);
    source->scale = ScaleFor(source->plan.peak, pass.Loudest(source->plan.total));
    return source;
}

AudioClipPtr SoundSynth::Stream(const SoundDef& def) {
    return AudioClip::Stream(def.name, std::clamp(def.sampleRate, 8000, 96000), MakeSource(def));
}

AudioClipPtr SoundSynth::Make(const SoundDef& def) {
    return def.stream ? Stream(def) : Render(def);
}

}  // namespace engine
