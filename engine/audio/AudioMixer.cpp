/*
 * Keeps the groups in a flat list, where a group's id is its index, and turns their decibel
 * volumes into linear gains. Groups are only appended, and a parent must exist before its child,
 * which keeps ids stable and the walk to the root finite. Adding a group or changing a level
 * raises the revision, by which AudioSystem knows to send its voices new gains.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

float DecibelToGain(float decibels) {
    if (!(decibels > kSilentDecibels)) return 0.0f;  // also NaN
    // 20 dB is a factor of 10 in amplitude, so -20 dB gives 0.1 and 0 dB gives 1.
    return std::pow(10.0f, decibels / 20.0f);
}

float GainToDecibel(float gain) {
    // Written as a negation so that NaN also counts as silence and does not reach log10.
    if (!(gain > 0.0f)) return kSilentDecibels;
    return std::max(kSilentDecibels, 20.0f * std::log10(gain));
}

AudioMixer::AudioMixer() {
    // The root must be the first entry, as kMaster is index 0; its parent of -1 ends the walk in
    // GroupGain.
    _groups.push_back({"Master", -1, "MasterVolume", 0.0f});
}

AudioMixer AudioMixer::Standard() {
    AudioMixer mixer;
    mixer.AddGroup({.name = "Music", .parameter = "MusicVolume"});
    mixer.AddGroup({.name = "SFX", .parameter = "SFXVolume"});
    mixer.AddGroup({.name = "Ads", .parameter = "AdsVolume"});
    // Has to follow the AddGroup calls, because the name is looked up among the existing groups.
    mixer.SetDefaultGroup("SFX");
    return mixer;
}

AudioGroupId AudioMixer::AddGroup(const AudioGroupDef& def) {
    if (auto existing = FindGroup(def.name)) {
        Log::Warning("audio: mixer group \"" + def.name + "\" already exists");
        return *existing;
    }
    AudioGroupId parent = kMaster;
    if (auto found = FindGroup(def.parent)) {
        parent = *found;
    } else {
        Log::Warning("audio: mixer group \"" + def.name + "\" has unknown parent \"" + def.parent +
                     "\"; it goes under Master");
    }
    std::string parameter = def.parameter;
    // A lookup by parameter returns the first match, so a second group with the same one could not
    // be reached. The group is still added, only without a parameter.
    if (!parameter.empty() && FindByParameter(parameter)) {
        Log::Warning("audio: mixer parameter \"" + parameter + "\" is already exposed; group \"" +
                     def.name + "\" gets none");
        parameter.clear();
    }
    // A non-finite volume becomes 0 dB, which leaves the sound unchanged; 30 dB would be held at
    // 20.
    float volume =
        std::isfinite(def.volume) ? std::clamp(def.volume, kSilentDecibels, kMaxDecibels) : 0.0f;
    _groups.push_back({def.name, parent, std::move(parameter), volume});
    ++_revision;
    return static_cast<AudioGroupId>(_groups.size() - 1);
}

std::optional<AudioGroupId> AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < _groups.size(); ++i)
        if (_groups[i].name == name) return static_cast<AudioGroupId>(i);
    return std::nullopt;
}

const std::string& AudioMixer::GroupName(AudioGroupId id) const {
    // Static, so that the reference returned for an unknown id stays valid.
    static const std::string unknown;
    if (id < 0 || id >= GroupCount()) return unknown;
    return _groups[static_cast<size_t>(id)].name;
}

// Groups without a parameter are passed over, so an empty name finds nothing. The pointer goes
// into _groups and holds only until a group is added.
AudioMixer::Group* AudioMixer::FindByParameter(std::string_view parameter) {
    for (auto& g : _groups)
        if (!g.parameter.empty() && g.parameter == parameter) return &g;
    return nullptr;
}

const AudioMixer::Group* AudioMixer::FindByParameter(std::string_view parameter) const {
    return const_cast<AudioMixer*>(this)->FindByParameter(parameter);
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    Group* group = FindByParameter(parameter);
    if (!group) {
        Log::Warning("audio: mixer has no parameter \"" + std::string(parameter) + "\"");
        return false;
    }
    if (!std::isfinite(decibels)) {
        Log::Warning("audio: mixer parameter \"" + std::string(parameter) +
                     "\" refused a non-finite value");
        return false;
    }
    // Clamped before comparing, so setting 30 dB twice stores 20 and raises the revision only
    // once.
    float clamped = std::clamp(decibels, kSilentDecibels, kMaxDecibels);
    if (clamped != group->volume) {
        group->volume = clamped;
        ++_revision;
    }
    return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const {
    if (const Group* group = FindByParameter(parameter)) return group->volume;
    return std::nullopt;
}

bool AudioMixer::SetDefaultGroup(std::string_view name) {
    auto id = FindGroup(name);
    if (!id) {
        Log::Warning("audio: no mixer group \"" + std::string(name) + "\" to be the default group");
        return false;
    }
    // The revision stays as it is: voices already playing keep the group they were given, so no
    // gain changes.
    _defaultGroup = *id;
    return true;
}

AudioGroupId AudioMixer::OutputGroup(AudioGroupId requested) const {
    // The test covers the root and negative ids together. The default may itself be the root when
    // none has been set.
    if (requested <= kMaster || requested >= GroupCount()) return _defaultGroup;
    return requested;
}

float AudioMixer::GroupGain(AudioGroupId id) const {
    if (id < 0 || id >= GroupCount()) return 0.0f;
    // Gains multiply up the tree: a group at -20 dB under a Master at -20 dB gets 0.1 x 0.1 =
    // 0.01, and one silent ancestor makes it 0.
    float gain = 1.0f;
    // Parents always precede their children, so the walk ends at the root.
    for (AudioGroupId g = id; g >= 0; g = _groups[static_cast<size_t>(g)].parent)
        gain *= DecibelToGain(_groups[static_cast<size_t>(g)].volume);
    return gain;
}

}  // namespace engine
