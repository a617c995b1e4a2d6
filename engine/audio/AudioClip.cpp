/*
 * Turns float samples into 16-bit PCM or wraps a source that makes them on demand, and hands out
 * readers that loop over either. Create converts everything up front, while Stream keeps only the
 * source; both replace bad input with an empty clip before the private constructor fixes count and
 * length. OpenReader reads resident PCM directly and puts a guard around a source's reader, so its
 * callers get full buffers even when the source fails. SampleAt and Samples go through that same
 * path for streamed clips.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"

namespace engine {
namespace {

// Reads through a view of the clip's own PCM, not a copy, so the clip must outlive the reader. It
// needs at least one sample and a start below the size; OpenReader checks both before making one.
class ResidentReader final : public AudioSampleReader {
public:
    ResidentReader(std::span<const int16_t> pcm, size_t first) : _pcm(pcm), _at(first) {}
    size_t Read(std::span<int16_t> out) override {
        // Copies in runs up to the end of the clip. With 5 samples, a position of 3 and 8 wanted,
        // it copies 2, then 5, then 1, and stops at position 1.
        for (size_t done = 0; done < out.size();) {
            const size_t n = std::min(out.size() - done, _pcm.size() - _at);
            std::copy_n(_pcm.begin() + static_cast<std::ptrdiff_t>(_at), n, out.begin() + done);
            done += n;
            // Wrapping as soon as the end is reached keeps the next run at least one sample long;
            // without it the loop would copy nothing and not finish.
            _at = (_at + n) % _pcm.size();
        }
        return out.size();
    }

private:
    std::span<const int16_t> _pcm;
    size_t _at;
};

// What the rest of the engine reads: a source that fails or falls short is logged once and
// heard as silence from there on.
class GuardedReader final : public AudioSampleReader {
public:
    GuardedReader(std::string name, std::unique_ptr<AudioSampleReader> inner)
        : _name(std::move(name)), _inner(std::move(inner)) {}
    size_t Read(std::span<int16_t> out) override {
        size_t done = _inner ? _inner->Read(out) : 0;
        if (done < out.size() && _inner) {
            Log::Warning("audio: the source of clip \"" + _name +
                         "\" stopped giving samples; it is silent from here");
            // Dropping the reader is what limits the warning to one and keeps later reads silent,
            // even if the source could have gone on.
            _inner.reset();
        }
        // The min keeps the start of the fill inside the buffer should a source report more
        // samples than it was asked for.
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(std::min(done, out.size())), out.end(),
                  int16_t{0});
        return out.size();
    }

private:
    std::string _name;
    std::unique_ptr<AudioSampleReader> _inner;
};

// Divides in double so that large counts keep their precision until the final narrowing; 44100
// samples at 22050 per second give 2 s.
float LengthOf(size_t count, int sampleRate) {
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(count) / sampleRate) : 0.0f;
}

}  // namespace

int16_t AudioClip::ToPcm(float s) {
    // The finite check comes first because clamp lets NaN through, and lround has no meaningful
    // result for it.
    s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // Scaling is symmetric: -1 gives -32767, so -32768 does not occur, and 0.5 gives 16383.5,
    // which rounds to 16384.
    return static_cast<int16_t>(std::lround(s * kFullScale));
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int sampleRate,
                                                   std::vector<float> samples) {
    if (sampleRate <= 0) {
        Log::Warning("audio: clip \"" + name + "\" has sample rate " + FormatInt(sampleRate) +
                     "; it stays empty");
        sampleRate = 0;
        samples.clear();
    }
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) pcm[i] = ToPcm(samples[i]);
    // Taken before the call, since pcm is moved from among the same arguments.
    const size_t count = pcm.size();
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), sampleRate, std::move(pcm), nullptr, count));
}

std::shared_ptr<const AudioClip> AudioClip::Stream(
    std::string name, int sampleRate, std::shared_ptr<const AudioSampleSource> source) {
    // The order matters: the source is tested for null before its count is asked. Only the first
    // reason found is logged.
    const char* why = nullptr;
    if (sampleRate <= 0)
        why = "a sample rate that is not positive";
    else if (!source)
        why = "no sample source";
    else if (source->SampleCount() == 0)
        why = "no samples";
    if (why) {
        Log::Warning("audio: streamed clip \"" + name + "\" has " + why + "; it stays empty");
        sampleRate = std::max(0, sampleRate);
        source.reset();
    }
    // Read while `source` is still held, as the call below moves it away.
    const size_t count = source ? source->SampleCount() : 0;
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), sampleRate, {}, std::move(source), count));
}

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> pcm,
                     std::shared_ptr<const AudioSampleSource> source, size_t count)
    : _name(std::move(name)),
      _sampleRate(sampleRate),
      _pcm(std::move(pcm)),
      _source(std::move(source)),
      _count(count),
      _length(LengthOf(count, sampleRate)) {}

std::unique_ptr<AudioSampleReader> AudioClip::OpenReader(size_t first) const {
    if (_count == 0 || first >= _count) {
        Log::Warning("audio: clip \"" + _name + "\" of " + FormatInt(static_cast<int64_t>(_count)) +
                     " samples was read from sample " + FormatInt(static_cast<int64_t>(first)) +
                     "; it reads silence");
        // A guard without an inner reader fills with zeros and logs nothing more, so the warning
        // above stays the only one.
        return std::make_unique<GuardedReader>(_name, nullptr);
    }
    if (!_source) return std::make_unique<ResidentReader>(_pcm, first);
    std::unique_ptr<AudioSampleReader> inner = _source->OpenReader(first);
    if (!inner)
        Log::Warning("audio: the source of clip \"" + _name + "\" could not be read from sample " +
                     FormatInt(static_cast<int64_t>(first)) + "; it reads silence");
    return std::make_unique<GuardedReader>(_name, std::move(inner));
}

// The index must be below the count for a resident clip, which is indexed directly. A streamed
// clip opens a new reader on each call, so Samples suits a walk over the whole clip better.
float AudioClip::SampleAt(size_t index) const {
    if (!_source) return static_cast<float>(_pcm[index]) / kFullScale;
    int16_t s = 0;
    OpenReader(index)->Read({&s, 1});
    return static_cast<float>(s) / kFullScale;
}

std::vector<float> AudioClip::Samples() const {
    if (_count == 0) return {};
    std::vector<int16_t> pcm;
    std::span<const int16_t> all = _pcm;
    if (_source) {
        pcm.resize(_count);
        // Asks for exactly one pass from sample 0, so the reader's wrap does not come into play;
        // samples a failing source leaves out are zeros.
        OpenReader(0)->Read(pcm);
        all = pcm;
    }
    std::vector<float> out(all.size());
    for (size_t i = 0; i < all.size(); ++i) out[i] = static_cast<float>(all[i]) / kFullScale;
    return out;
}

}  // namespace engine
