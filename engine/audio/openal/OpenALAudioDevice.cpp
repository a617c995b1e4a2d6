#include "engine/audio/openal/OpenALAudioDevice.h"
#include <cstdlib>

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Log.h"

// From the device-disconnect extension; not every header ships it.
#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313
#endif

namespace engine {
namespace {

constexpr float kLowestPitch = 0.01f;  // the device refuses 0 and below
// A streamed voice keeps 0.4 s queued: enough to ride over a slow frame, little enough that
// the clip is never held whole. Short buffers spread the making of samples evenly over the
// frames, about one buffer a frame, instead of a long refill every few frames.
constexpr int kStreamBuffers = 16;
constexpr float kStreamBufferSeconds = 0.025f;

float SafeGain(float gain) {
    return std::isfinite(gain) ? std::max(0.0f, gain) : 0.0f;
}
float SafePitch(float pitch) {
    return std::isfinite(pitch) ? std::max(kLowestPitch, pitch) : 1.0f;
}

}  // namespace

struct OpenALAudioDevice::Impl {
    // A streamed clip's voice: a short queue of buffers refilled from its reader.
    struct Stream {
        std::unique_ptr<AudioSampleReader> reader;
        std::array<ALuint, kStreamBuffers> buffers{};
        std::vector<ALuint> unqueued;  // buffers free to fill
        std::deque<size_t> queued;     // samples in each queued buffer, oldest first
        size_t queueStart = 0;         // clip sample at the head of the queue
        size_t readPos = 0;            // clip sample the reader gives next, up to the count
        int seamsAhead = 0;            // loop seams read but not yet heard
        bool ending = false;           // the loop was turned off with the next pass queued
    };
    struct Voice {
        VoiceInfo info;
        ALuint source = 0;
        AudioClipPtr clip;  // keeps the buffer's clip alive while it plays
        std::unique_ptr<Stream> stream;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        const AudioClip* key = nullptr;
        ALuint buffer = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    int maxVoices = 32;
    int createdSources = 0;
    std::vector<ALuint> freeSources;
    std::vector<Voice> voices;  // in start order
    std::vector<Buffer> buffers;
    VoiceId nextId = 1;
    std::vector<int16_t> scratch;  // one stream buffer's samples on their way to the device
    bool paused = false;
    bool canDetectLoss = false;
    bool lost = false;

    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    Voice* Find(VoiceId id) {
        for (auto& v : voices)
            if (v.info.id == id) return &v;
        return nullptr;
    }

    ALuint BufferFor(const AudioClipPtr& clip) {
        for (const auto& b : buffers)
            if (b.key == clip.get() && !b.clip.expired()) return b.buffer;
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        const std::span<const int16_t> pcm = clip->Pcm();
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->SampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers.push_back({clip, clip.get(), buffer});
        return buffer;
    }

    void Release(Voice& voice) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        freeSources.push_back(voice.source);
        if (voice.stream) {
            alDeleteBuffers(kStreamBuffers, voice.stream->buffers.data());
            voice.stream.reset();
        }
    }

    // The device's buffers and the first samples of a streamed voice; null when the device
    // has no buffers to give.
    std::unique_ptr<Stream> OpenStream(const AudioClip& clip) {
        auto stream = std::make_unique<Stream>();
        alGetError();
        alGenBuffers(kStreamBuffers, stream->buffers.data());
        if (alGetError() != AL_NO_ERROR) return nullptr;
        stream->reader = clip.OpenReader(0);
        stream->unqueued.assign(stream->buffers.rbegin(), stream->buffers.rend());
        return stream;
    }

    // Read all there is to hear: no loop, and the reader at the clip's end or already
    // into a pass that will not be heard.
    static bool ReadOut(const Voice& voice) {
        const Stream& s = *voice.stream;
        return !voice.info.loop &&
               (s.readPos == static_cast<size_t>(voice.clip->SampleCount()) || s.ending);
    }

    // Queues the next piece of the clip into a free buffer; false when there is no free
    // buffer or nothing left to play. A piece never crosses the loop seam.
    bool QueueNext(Voice& voice) {
        Stream& s = *voice.stream;
        if (s.unqueued.empty() || ReadOut(voice)) return false;
        const auto count = static_cast<size_t>(voice.clip->SampleCount());
        if (s.readPos == count) {
            s.readPos = 0;
            ++s.seamsAhead;
        }
        const auto piece = static_cast<size_t>(
            std::max(1.0f, std::round(kStreamBufferSeconds * voice.clip->SampleRate())));
        const size_t n = std::min(piece, count - s.readPos);
        scratch.resize(n);
        s.reader->Read(scratch);
        const ALuint buffer = s.unqueued.back();
        alBufferData(buffer, AL_FORMAT_MONO16, scratch.data(),
                     static_cast<ALsizei>(n * sizeof(int16_t)), voice.clip->SampleRate());
        alSourceQueueBuffers(voice.source, 1, &buffer);
        s.unqueued.pop_back();
        s.queued.push_back(n);
        s.readPos += n;
        return true;
    }

    // Takes back the buffers played, fills them with what comes next and, when the queue
    // ran dry (a long frame), sets the voice going again where it ran out.
    void Refill(Voice& voice) {
        Stream& s = *voice.stream;
        const auto count = static_cast<size_t>(voice.clip->SampleCount());
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        // A stopped source counts all it holds as played: run dry and held by a pause, it
        // must not be refilled until it can play, or the music would run on unheard.
        if (state == AL_STOPPED && paused) return;
        ALint processed = 0;
        alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed && !s.queued.empty(); ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(voice.source, 1, &buffer);
            s.unqueued.push_back(buffer);
            s.queueStart = (s.queueStart + s.queued.front()) % count;
            s.queued.pop_front();
            if (s.queueStart == 0 && s.seamsAhead > 0) --s.seamsAhead;
        }
        while (QueueNext(voice)) {
        }
        if (state == AL_STOPPED && !s.queued.empty()) alSourcePlay(voice.source);
    }

    // A streamed voice whose queue ran dry still plays: it goes on at the next refill.
    static bool Starved(const Voice& voice) { return voice.stream && !ReadOut(voice); }

    ALuint TakeSource() {
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        if (createdSources < maxVoices) {
            ALuint s = 0;
            alGetError();
            alGenSources(1, &s);
            if (alGetError() == AL_NO_ERROR) {
                ++createdSources;
                return s;
            }
        }
        // Full: the oldest one-shot (or other non-looping voice) makes room.
        auto oldest =
            std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.info.loop; });
        if (oldest == voices.end()) return 0;
        Release(*oldest);
        voices.erase(oldest);
        return TakeSource();
    }

    bool Playing(const Voice& voice) const {
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED || Starved(voice);
    }

    // Seconds into the clip of what is heard now.
    float StreamTime(const Voice& voice) const {
        const Stream& s = *voice.stream;
        const auto count = static_cast<size_t>(voice.clip->SampleCount());
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        size_t at = s.readPos;  // ran dry: everything queued was heard
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALint offset = 0;
            alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &offset);
            at = s.queueStart + static_cast<size_t>(std::max(0, offset));
        }
        return static_cast<float>(static_cast<double>(at % count) / voice.clip->SampleRate());
    }

    void ReapEnded() {
        for (auto it = voices.begin(); it != voices.end();) {
            if (Playing(*it)) {
                ++it;
            } else {
                Release(*it);
                it = voices.erase(it);
            }
        }
    }

    void DropUnusedBuffers() {
        std::erase_if(buffers, [](const Buffer& b) {
            if (!b.clip.expired()) return false;
            alDeleteBuffers(1, &b.buffer);
            return true;
        });
    }

    void CheckConnection() {
        if (!canDetectLoss || lost) return;
        ALCint connected = 1;
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
        if (connected) return;
        lost = true;
        Log::Warning("audio: output device \"" + name + "\" was lost; sound is off");
        for (auto& v : voices) Release(v);
        voices.clear();
    }

    ~Impl() {
        if (!context) return;
        MakeCurrent();
        for (auto& v : voices) Release(v);
        voices.clear();
        if (!freeSources.empty())
            alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
        for (const auto& b : buffers) alDeleteBuffers(1, &b.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::Open(const OpenALDeviceDef& def,
                                                           std::string& error) {
    // The library prints its own errors to stderr; ours already say what happened.
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    ALCdevice* device = alcOpenDevice(def.deviceName.empty() ? nullptr : def.deviceName.c_str());
    if (!device) {
        error = def.deviceName.empty() ? "the default output could not be opened"
                                       : "output \"" + def.deviceName + "\" could not be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the output opened but refused a playback context";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->device = device;
    impl->context = context;
    impl->maxVoices = std::max(1, def.maxVoices);
    const ALCchar* specifier = alcGetString(device, ALC_DEVICE_SPECIFIER);
    impl->name = specifier ? specifier : "default";
    impl->canDetectLoss = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    // Every voice is a flat 2D sound: no distance attenuation.
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, 1.0f);
    return std::unique_ptr<OpenALAudioDevice>(new OpenALAudioDevice(std::move(impl)));
}

OpenALAudioDevice::OpenALAudioDevice(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
OpenALAudioDevice::~OpenALAudioDevice() = default;

std::string_view OpenALAudioDevice::Name() const {
    return _impl->name;
}

VoiceId OpenALAudioDevice::Start(const VoiceDef& def) {
    if (!def.clip || def.clip->Empty() || _impl->lost) return 0;
    _impl->MakeCurrent();
    const bool streamed = def.clip->IsStreamed();
    ALuint buffer = streamed ? 0 : _impl->BufferFor(def.clip);
    if (!streamed && !buffer) {
        Log::Warning("audio: clip \"" + def.clip->Name() + "\" could not be uploaded");
        return 0;
    }
    ALuint source = _impl->TakeSource();
    if (!source) {
        Log::Warning("audio: no free voice for \"" + def.clip->Name() + "\"");
        return 0;
    }
    Impl::Voice voice;
    voice.source = source;
    voice.clip = def.clip;
    voice.info.loop = def.loop;
    if (streamed) {
        voice.stream = _impl->OpenStream(*def.clip);
        if (!voice.stream) {
            _impl->freeSources.push_back(source);
            Log::Warning("audio: no buffers to stream \"" + def.clip->Name() + "\"");
            return 0;
        }
    }
    alGetError();
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_GAIN, SafeGain(def.gain));
    alSourcef(source, AL_PITCH, SafePitch(def.pitch));
    if (streamed) {
        // The queue itself must not loop: the reader wraps over the seam.
        alSourcei(source, AL_BUFFER, 0);
        alSourcei(source, AL_LOOPING, AL_FALSE);
        while (_impl->QueueNext(voice)) {
        }
    } else {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, def.loop ? AL_TRUE : AL_FALSE);
    }
    alSourcePlay(source);
    if (_impl->paused) alSourcePause(source);
    if (alGetError() != AL_NO_ERROR) {
        _impl->Release(voice);
        Log::Warning("audio: clip \"" + def.clip->Name() + "\" could not start");
        return 0;
    }
    voice.info = {.id = _impl->nextId++,
                  .clip = def.clip->Name(),
                  .group = def.group,
                  .volume = def.volume,
                  .gain = SafeGain(def.gain),
                  .pitch = SafePitch(def.pitch),
                  .loop = def.loop,
                  .oneShot = def.oneShot,
                  .time = 0};
    _impl->voices.push_back(std::move(voice));
    return _impl->voices.back().info.id;
}

void OpenALAudioDevice::Stop(VoiceId id) {
    _impl->MakeCurrent();
    auto& voices = _impl->voices;
    for (auto it = voices.begin(); it != voices.end(); ++it) {
        if (it->info.id != id) continue;
        _impl->Release(*it);
        voices.erase(it);
        return;
    }
}

void OpenALAudioDevice::SetGain(VoiceId id, float gain) {
    if (Impl::Voice* v = _impl->Find(id)) {
        _impl->MakeCurrent();
        v->info.gain = SafeGain(gain);
        alSourcef(v->source, AL_GAIN, v->info.gain);
    }
}

void OpenALAudioDevice::SetPitch(VoiceId id, float pitch) {
    if (Impl::Voice* v = _impl->Find(id)) {
        _impl->MakeCurrent();
        v->info.pitch = SafePitch(pitch);
        alSourcef(v->source, AL_PITCH, v->info.pitch);
    }
}

void OpenALAudioDevice::SetLoop(VoiceId id, bool loop) {
    if (Impl::Voice* v = _impl->Find(id)) {
        _impl->MakeCurrent();
        v->info.loop = loop;
        if (!v->stream) {
            alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        } else {
            // The queued start of the next pass is still heard (at most the queue's 0.4 s);
            // nothing after it is.
            v->stream->ending = !loop && v->stream->seamsAhead > 0;
        }
    }
}

bool OpenALAudioDevice::IsPlaying(VoiceId id) const {
    Impl::Voice* v = _impl->Find(id);
    if (!v) return false;
    _impl->MakeCurrent();
    return _impl->Playing(*v);
}

std::optional<VoiceInfo> OpenALAudioDevice::Inspect(VoiceId id) const {
    Impl::Voice* v = _impl->Find(id);
    if (!v) return std::nullopt;
    _impl->MakeCurrent();
    if (!_impl->Playing(*v)) return std::nullopt;
    // Read back from the device, so what is reported is what is heard.
    VoiceInfo info = v->info;
    ALint looping = AL_FALSE;
    alGetSourcef(v->source, AL_GAIN, &info.gain);
    alGetSourcef(v->source, AL_PITCH, &info.pitch);
    if (v->stream) {
        info.time = _impl->StreamTime(*v);
        return info;  // its loop is the reader's, not the source's
    }
    alGetSourcei(v->source, AL_LOOPING, &looping);
    alGetSourcef(v->source, AL_SEC_OFFSET, &info.time);
    info.loop = looping == AL_TRUE;
    return info;
}

void OpenALAudioDevice::SetPaused(bool paused) {
    if (paused == _impl->paused) return;
    _impl->paused = paused;
    _impl->MakeCurrent();
    // Ended voices go first: resuming a stopped source would restart it.
    _impl->ReapEnded();
    for (auto& v : _impl->voices) {
        if (paused) {
            alSourcePause(v.source);
        } else if (v.stream) {
            // What was played while it ran dry is taken back first, not heard again.
            _impl->Refill(v);
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state == AL_PAUSED) alSourcePlay(v.source);
        } else {
            alSourcePlay(v.source);
        }
    }
}

void OpenALAudioDevice::Update(float /*deltaSeconds*/) {
    _impl->MakeCurrent();
    _impl->CheckConnection();
    for (auto& v : _impl->voices)
        if (v.stream) _impl->Refill(v);
    _impl->ReapEnded();
    _impl->DropUnusedBuffers();
}

int OpenALAudioDevice::BufferCount() const {
    return static_cast<int>(_impl->buffers.size());
}

}  // namespace engine
