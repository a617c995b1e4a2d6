#pragma once
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/World.h"

namespace engine {

// A world's sound: the mixer, the device (null when none opens) and the bank of clips the
// game brought. Advanced once per frame with the unscaled time. Its state goes into the
// headless runner's --dump-state as "audio" (StateJson).
class AudioWorld : public WorldSystem {
public:
    explicit AudioWorld(std::unique_ptr<IAudioDevice> device, SoundBank sounds = {});
    ~AudioWorld() override;
    static AudioWorld* Current();

    // {"device": name, "groups": {name: {"gain": g, "heard": rms}}, "playing": [{"clip",
    // "group", "gain", "loop", "time"}]}: each group's linear gain (with its parents') and,
    // on the null device, the RMS of what is heard through it over the next 0.1 s.
    std::string StateJson() const;

    const std::shared_ptr<AudioSystem>& System() const { return _system; }
    AudioMixer& Mixer() { return _system->Mixer(); }
    const SoundBank& Sounds() const { return _sounds; }
    // A clip of the bank by name; null (logged once) when there is none.
    AudioClipPtr Clip(std::string_view name) const;

    void AfterAfterFrame() override;
    void OnAppPause(bool paused) override { _system->SetPaused(paused); }

private:
    std::shared_ptr<AudioSystem> _system;
    SoundBank _sounds;
};

}  // namespace engine
