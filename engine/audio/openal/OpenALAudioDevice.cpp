#include "engine/audio/openal/OpenALAudioDevice.h"
#include <cstdlib>

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"

// From the device-disconnect extension; not every header ships it.
#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313
#endif

namespace engine {
namespace {

constexpr float kLowestPitch = 0.01f;  // the device refuses 0 and below

float SafeGain(float gain) {
    return std::isfinite(gain) ? std::max(0.0f, gain) : 0.0f;
}
float SafePitch(float pitch) {
    return std::isfinite(pitch) ? std::max(kLowestPitch, pitch) : 1.0f;
}

}  // namespace

struct OpenALAudioDevice::Impl {
    struct Voice {
        VoiceInfo info;
        ALuint source = 0;
        AudioClipPtr clip;  // keeps the buffer's clip alive while it plays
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
    }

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
        return state == AL_PLAYING || state == AL_PAUSED;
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
    ALuint buffer = _impl->BufferFor(def.clip);
    if (!buffer) {
        Log::Warning("audio: clip \"" + def.clip->Name() + "\" could not be uploaded");
        return 0;
    }
    ALuint source = _impl->TakeSource();
    if (!source) {
        Log::Warning("audio: no free voice for \"" + def.clip->Name() + "\"");
        return 0;
    }
    alGetError();
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_GAIN, SafeGain(def.gain));
    alSourcef(source, AL_PITCH, SafePitch(def.pitch));
    alSourcei(source, AL_LOOPING, def.loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    if (_impl->paused) alSourcePause(source);
    if (alGetError() != AL_NO_ERROR) {
        alSourcei(source, AL_BUFFER, 0);
        _impl->freeSources.push_back(source);
        Log::Warning("audio: clip \"" + def.clip->Name() + "\" could not start");
        return 0;
    }
    Impl::Voice voice;
    voice.info = {.id = _impl->nextId++,
                  .clip = def.clip->Name(),
                  .group = def.group,
                  .volume = def.volume,
                  .gain = SafeGain(def.gain),
                  .pitch = SafePitch(def.pitch),
                  .loop = def.loop,
                  .oneShot = def.oneShot,
                  .time = 0};
    voice.source = source;
    voice.clip = def.clip;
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
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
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
        if (paused)
            alSourcePause(v.source);
        else
            alSourcePlay(v.source);
    }
}

void OpenALAudioDevice::Update(float /*deltaSeconds*/) {
    _impl->MakeCurrent();
    _impl->CheckConnection();
    _impl->ReapEnded();
    _impl->DropUnusedBuffers();
}

int OpenALAudioDevice::BufferCount() const {
    return static_cast<int>(_impl->buffers.size());
}

}  // namespace engine
