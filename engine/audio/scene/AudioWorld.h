#pragma once
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/World.h"

namespace engine {

// A world's sound: the mixer, the device (null when none opens) and the bank of clips the
// game brought. Advanced once per frame with the unscaled time.
class AudioWorld : public WorldSystem {
public:
    explicit AudioWorld(std::unique_ptr<IAudioDevice> device, SoundBank sounds = {});
    static AudioWorld* Current();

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
