#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace engine {

inline constexpr float kMinPitch = 0.01f;
inline constexpr float kMaxPitch = 3.0f;

struct AudioSourceDef {
    AudioClipPtr clip;
    // Mixer group the sound goes through; empty = the mixer's default group (SFX in the
    // standard mixer). A source never plays straight into the root group while the mixer
    // has a default group below it.
    std::string group;
    float volume = 1;  // linear 0..1
    float pitch = 1;   // playback rate, kMinPitch..kMaxPitch
    bool loop = false;
};

// A place sounds come from: one clip of its own (Play/Stop) plus any number of
// overlapping one-shots. Volume and pitch changes reach what is playing, one-shots
// included. Does nothing once its system is gone.
class AudioSourceState {
public:
    explicit AudioSourceState(std::weak_ptr<AudioSystem> system, const AudioSourceDef& def = {});
    ~AudioSourceState();  // stops what it plays
    AudioSourceState(const AudioSourceState&) = delete;
    AudioSourceState& operator=(const AudioSourceState&) = delete;

    // A different clip stops the one playing.
    void SetClip(AudioClipPtr clip);
    const AudioClipPtr& Clip() const { return _clip; }
    // Takes effect on what is playing too. Empty means the mixer's default group; an
    // unknown group, or the root while the default group is another, is logged and the
    // default group is used.
    void SetGroup(std::string_view group);
    // The group it plays through (as asked, while it has no system).
    const std::string& Group() const { return _group; }
    // Clamped to 0..1; a non-finite value is logged and ignored.
    void SetVolume(float volume);
    float Volume() const { return _volume; }
    // Clamped to kMinPitch..kMaxPitch; a non-finite value is logged and ignored.
    void SetPitch(float pitch);
    float Pitch() const { return _pitch; }
    void SetLoop(bool loop);
    bool Loop() const { return _loop; }

    // Starts the clip from its beginning (restarting it if playing); one-shots go on.
    void Play();
    // Plays `clip` once at volume x `volumeScale` without touching the clip playing.
    // A missing clip is logged and plays nothing.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    // Stops the clip and every one-shot.
    void Stop();
    // True while the clip or any one-shot plays.
    bool IsPlaying() const;
    // Seconds into the clip; 0 when it is not playing.
    float Time() const;

private:
    struct OneShot {
        VoiceId id = 0;
        float scale = 1;
    };
    void PruneOneShots(AudioSystem& system);

    std::weak_ptr<AudioSystem> _system;
    AudioClipPtr _clip;
    std::string _group;
    AudioGroupId _groupId = AudioMixer::kMaster;
    float _volume = 1;
    float _pitch = 1;
    bool _loop = false;
    VoiceId _main = 0;
    std::vector<OneShot> _oneShots;
};

}  // namespace engine
