#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// At or below this level a group is silent.
inline constexpr float kSilentDecibels = -80.0f;
// Loudest level a parameter may be set to; higher values are clamped.
inline constexpr float kMaxDecibels = 20.0f;

// 10^(dB/20); 0 at or below kSilentDecibels.
float DecibelToGain(float decibels);
// Inverse of DecibelToGain; a gain of 0 (or less) gives kSilentDecibels.
float GainToDecibel(float gain);

using AudioGroupId = int;

struct AudioGroupDef {
    std::string name;
    std::string parent = "Master";  // ignored for the root group
    std::string parameter;          // exposed parameter name driving the volume; may be empty
    float volume = 0;               // dB
};

// Named groups in a tree under "Master". Each group's volume is in decibels and may be
// driven through an exposed parameter; a group's gain is its own times its parent's.
// Sounds go through a group: one asked for the root (or for no group) goes through the
// default group, so once a mixer has a default group below the root nothing bypasses the
// groups' volumes.
class AudioMixer {
public:
    static constexpr AudioGroupId kMaster = 0;

    // Only "Master", exposed as "MasterVolume"; it is also the default group.
    AudioMixer();
    // Master, with Music ("MusicVolume"), SFX ("SFXVolume") and Ads ("AdsVolume") under it;
    // SFX is the default group.
    static AudioMixer Standard();

    // A new group; an unknown parent is logged and Master is used, a name already in
    // use is logged and the existing group is returned unchanged.
    AudioGroupId AddGroup(const AudioGroupDef& def);
    std::optional<AudioGroupId> FindGroup(std::string_view name) const;
    const std::string& GroupName(AudioGroupId id) const;
    int GroupCount() const { return static_cast<int>(_groups.size()); }

    // Sets an exposed parameter in dB (clamped to [kSilentDecibels, kMaxDecibels]).
    // An unknown name or a non-finite value is logged and changes nothing.
    bool SetFloat(std::string_view parameter, float decibels);
    std::optional<float> GetFloat(std::string_view parameter) const;

    // The group a sound goes through when it names none or names the root. An unknown
    // name is logged and changes nothing.
    bool SetDefaultGroup(std::string_view name);
    AudioGroupId DefaultGroup() const { return _defaultGroup; }
    // The group a sound asking for `requested` is heard through: the default group in
    // place of the root, `requested` otherwise (an unknown id gives the default group).
    AudioGroupId OutputGroup(AudioGroupId requested) const;

    // Linear gain of the group including all its ancestors; an unknown id gives 0.
    float GroupGain(AudioGroupId id) const;

    // Bumped on every change that can alter a gain.
    uint64_t Revision() const { return _revision; }

private:
    struct Group {
        std::string name;
        AudioGroupId parent = -1;
        std::string parameter;
        float volume = 0;  // dB, already clamped
    };
    Group* FindByParameter(std::string_view parameter);
    const Group* FindByParameter(std::string_view parameter) const;

    std::vector<Group> _groups;
    AudioGroupId _defaultGroup = kMaster;
    uint64_t _revision = 0;
};

}  // namespace engine
