#include "engine/audio/scene/AudioWorld.h"

#include "engine/core/Log.h"

namespace engine {

AudioWorld::AudioWorld(std::unique_ptr<IAudioDevice> device, SoundBank sounds)
    : _system(std::make_shared<AudioSystem>(std::move(device))), _sounds(std::move(sounds)) {}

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
