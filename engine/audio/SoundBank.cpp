#include "engine/audio/SoundBank.h"

#include "engine/core/Log.h"

namespace engine {

void SoundBank::Add(AudioClipPtr clip) {
    if (!clip) return;
    std::string name = clip->Name();
    _clips[std::move(name)] = std::move(clip);
}

AudioClipPtr SoundBank::Get(std::string_view name) const {
    auto it = _clips.find(name);
    if (it != _clips.end()) return it->second;
    Log::Warning("audio: no sound named \"" + std::string(name) + "\"");
    return nullptr;
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> names;
    names.reserve(_clips.size());
    for (const auto& [name, clip] : _clips) names.push_back(name);
    return names;
}

}  // namespace engine
