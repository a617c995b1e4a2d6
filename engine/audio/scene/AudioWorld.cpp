/*
 * Owns the audio system and a bank of clips, and offers their state as JSON text under one dump
 * name for as long as the object lives. StateJson takes the groups from the mixer; levels and
 * voices are added when the device is a NullAudioDevice. Once a frame the world's unscaled delta
 * time is passed to the system.
 */
#include "engine/audio/scene/AudioWorld.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/StateDump.h"

namespace engine {
namespace {

constexpr std::string_view kDumpName = "audio";

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // JSON forbids raw control characters in strings, so a line break becomes a space. The
            // cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
            // blanked too.
            out += ' ';
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Number(float value) {
    return FormatFixed(value, 6);
}

}  // namespace

AudioWorld::AudioWorld(std::unique_ptr<IAudioDevice> device, SoundBank sounds)
    : _system(std::make_shared<AudioSystem>(std::move(device))), _sounds(std::move(sounds)) {
    // The callback holds this object's address, so the destructor has to unregister it; a later
    // dump would otherwise call into a destroyed object.
    StateDump::Register(std::string(kDumpName), [this] { return StateJson(); });
}

AudioWorld::~AudioWorld() {
    StateDump::Unregister(kDumpName);
}

std::string AudioWorld::StateJson() const {
    const AudioMixer& mixer = _system->Mixer();
    // Null for another kind of device; "heard" is then left out and "playing" stays an empty
    // array.
    const auto* null = dynamic_cast<const NullAudioDevice*>(&_system->Device());
    std::string out = "{\"device\":" + Quoted(_system->Device().Name()) + ",\"groups\":{";
    for (AudioGroupId id = 0; id < mixer.GroupCount(); ++id) {
        if (id > 0) out += ',';
        out += Quoted(mixer.GroupName(id)) + ":{\"gain\":" + Number(mixer.GroupGain(id));
        // The root hears everything; every other group what started in it.
        if (null)
            out += ",\"heard\":" +
                   Number(null->Level(NullAudioDevice::kLevelWindow, id == AudioMixer::kMaster
                                                                         ? std::string_view{}
                                                                         : mixer.GroupName(id))
                              .rms);
        out += '}';
    }
    out += "},\"playing\":[";
    if (null) {
        bool first = true;
        for (const VoiceInfo& v : null->Playing()) {
            if (!first) out += ',';
            first = false;
            out += "{\"clip\":" + Quoted(v.clip) + ",\"group\":" + Quoted(v.group) +
                   ",\"gain\":" + Number(v.gain) + ",\"loop\":" + (v.loop ? "true" : "false") +
                   ",\"time\":" + Number(v.time) + '}';
        }
    }
    return out + "]}";
}

AudioWorld* AudioWorld::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<AudioWorld>() : nullptr;
}

AudioClipPtr AudioWorld::Clip(std::string_view name) const {
    AudioClipPtr clip = _sounds.Get(name);
    if (!clip) Log::Warning("no sound named '" + std::string(name) + "'");
    return clip;
}

void AudioWorld::AfterAfterFrame() {
    _system->Update(World::Current()->GetTime().unscaledDeltaTime);
}

}  // namespace engine
