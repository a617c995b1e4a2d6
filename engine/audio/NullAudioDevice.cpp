/*
 * Keeps a list of voices whose positions move only in Update, and works out on request what they
 * would sound like. Start adds a voice and logs a copy of its info; the setters change the live
 * voice alone, so the log keeps the starting values. Mix reads clips through a ClipCursor from
 * each voice's current time without moving the voice, and Level measures that mix.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

// A limit of 0 becomes 1: otherwise the first Start would match size 0 and pop from an empty log.
NullAudioDevice::NullAudioDevice(size_t maxEvents) : _maxEvents(std::max<size_t>(1, maxEvents)) {}

VoiceId NullAudioDevice::Start(const VoiceDef& def) {
    // Ids count up from 1, so 0 can't be mistaken for a started voice.
    if (!def.clip || def.clip->Empty()) return 0;
    Voice voice;
    voice.info = {.id = _nextId++,
                  .clip = def.clip->Name(),
                  .group = def.group,
                  .volume = def.volume,
                  .gain = def.gain,
                  .pitch = def.pitch,
                  .loop = def.loop,
                  .oneShot = def.oneShot,
                  .time = 0};
    voice.clip = def.clip;
    voice.length = def.clip->Length();
    _voices.push_back(voice);

    ++_playCount;
    if (_events.size() == _maxEvents) _events.pop_front();
    _events.push_back({voice.info, _clock});
    return voice.info.id;
}

NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId id) {
    for (auto& v : _voices)
        if (v.info.id == id) return &v;
    return nullptr;
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId id) const {
    // The cast only shares the search; the non-const Find modifies nothing.
    return const_cast<NullAudioDevice*>(this)->Find(id);
}

void NullAudioDevice::Stop(VoiceId id) {
    std::erase_if(_voices, [id](const Voice& v) { return v.info.id == id; });
}

void NullAudioDevice::SetGain(VoiceId id, float gain) {
    // An id that has ended or was stopped is ignored.
    if (Voice* v = Find(id)) v->info.gain = gain;
}

void NullAudioDevice::SetPitch(VoiceId id, float pitch) {
    if (Voice* v = Find(id)) v->info.pitch = pitch;
}

void NullAudioDevice::SetLoop(VoiceId id, bool loop) {
    if (Voice* v = Find(id)) v->info.loop = loop;
}

bool NullAudioDevice::IsPlaying(VoiceId id) const {
    return Find(id) != nullptr;
}

std::optional<VoiceInfo> NullAudioDevice::Inspect(VoiceId id) const {
    if (const Voice* v = Find(id)) return v->info;
    return std::nullopt;
}

void NullAudioDevice::Update(float deltaSeconds) {
    // The negated comparison also rejects NaN, which would otherwise stay in the clock and the
    // voice times for good.
    if (_paused || !(deltaSeconds > 0.0f) || !std::isfinite(deltaSeconds)) return;
    _clock += deltaSeconds;
    for (auto& v : _voices) {
        v.info.time += deltaSeconds * v.info.pitch;
        // The remainder keeps the overshoot: in a 2 s loop, 1.9 s plus a 0.3 s step continues at
        // 0.2 s.
        if (v.info.loop) v.info.time = std::fmod(v.info.time, v.length);
    }
    std::erase_if(_voices, [](const Voice& v) { return !v.info.loop && v.info.time >= v.length; });
}

std::vector<VoiceInfo> NullAudioDevice::Playing() const {
    std::vector<VoiceInfo> out;
    out.reserve(_voices.size());
    for (const auto& v : _voices) out.push_back(v.info);
    return out;
}

namespace {

// A clip's samples at positions that mostly go forward, read a chunk at a time; a position
// past the end goes on from the start.
class ClipCursor {
public:
    explicit ClipCursor(const AudioClip& clip) : _clip(clip) {}

    float At(uint64_t pos) {
        const auto count = static_cast<uint64_t>(_clip.SampleCount());
        if (!_reader || pos < _start) {
            // Only the opening position is wrapped; `pos` and _start keep counting across loops.
            // With 1000 samples, position 2300 opens at 300 while _start is 2300.
            _reader = _clip.OpenReader(static_cast<size_t>(pos % count));
            _start = pos;
            _reader->Read(_chunk);
        }
        // Skipped chunks are still read to keep the reader in step. From _start 0, position 1100
        // reads two more chunks and lands on index 76.
        while (pos >= _start + _chunk.size()) {
            _start += _chunk.size();
            _reader->Read(_chunk);
        }
        return static_cast<float>(_chunk[pos - _start]) / AudioClip::kFullScale;
    }

private:
    const AudioClip& _clip;
    std::unique_ptr<AudioSampleReader> _reader;
    uint64_t _start = 0;  // position of _chunk[0]
    std::array<int16_t, 512> _chunk{};
};

}  // namespace

std::vector<float> NullAudioDevice::Mix(float seconds, int sampleRate,
                                        std::string_view group) const {
    if (!(seconds > 0.0f) || !std::isfinite(seconds) || sampleRate <= 0) return {};
    std::vector<float> out(static_cast<size_t>(std::ceil(seconds * sampleRate)), 0.0f);
    if (_paused) return out;
    for (const Voice& v : _voices) {
        if (!group.empty() && v.info.group != group) continue;
        ClipCursor cursor(*v.clip);
        const auto count = static_cast<uint64_t>(v.clip->SampleCount());
        const double rate = v.clip->SampleRate();
        // Clip s per sample; a voice held at pitch 0 or below repeats where it is.
        const double step = std::max(0.0, static_cast<double>(v.info.pitch)) / sampleRate;
        const double time = std::max(0.0, static_cast<double>(v.info.time));
        for (size_t i = 0; i < out.size(); ++i) {
            // Worked out from `i` rather than accumulated, so rounding errors don't build up. A
            // 22050 Hz clip mixed at 44100 Hz and pitch 1 advances half a clip sample per output
            // sample; the fraction is cut off, not interpolated.
            const auto at = static_cast<uint64_t>((time + step * static_cast<double>(i)) * rate);
            // The step is never negative, so once past the end the rest of the voice is silent.
            // Loops go on with an unwrapped position, which the cursor handles.
            if (!v.info.loop && at >= count) break;
            out[i] += cursor.At(at) * v.info.gain;
        }
    }
    return out;
}

OutputLevel NullAudioDevice::Level(float seconds, std::string_view group) const {
    const std::vector<float> mix = Mix(seconds, kMixSampleRate, group);
    OutputLevel level;
    if (mix.empty()) return level;
    double sum = 0.0;
    for (float s : mix) {
        // Silent samples count too: 0.5, -0.5, 0, 0 gives an rms of about 0.35 and a peak of 0.5.
        sum += static_cast<double>(s) * s;
        level.peak = std::max(level.peak, std::abs(s));
    }
    level.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(mix.size())));
    return level;
}

}  // namespace engine
