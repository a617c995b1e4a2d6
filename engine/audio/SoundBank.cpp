/*
 * Maps names to clips, where Get turns a recipe into a clip on first use and keeps the result for
 * later calls.
 */
#include "engine/audio/SoundBank.h"

#include "engine/core/Log.h"

namespace engine {

void SoundBank::Add(AudioClipPtr clip) {
    if (!clip) return;
    std::string name = clip->Name();
    // Replacing the whole entry also drops an earlier recipe of that name.
    _clips[std::move(name)] = Entry{std::move(clip), nullptr};
}

void SoundBank::AddLazy(std::string name, std::function<AudioClipPtr()> render) {
    if (!render) return;
    _clips[std::move(name)] = Entry{nullptr, std::move(render)};
}

AudioClipPtr SoundBank::Get(std::string_view name) const {
    auto it = _clips.find(name);
    if (it != _clips.end()) {
        const Entry& entry = it->second;
        // A recipe that returns null is run again on the next Get.
        if (!entry.clip && entry.render) entry.clip = entry.render();
        return entry.clip;
    }
    Log::Warning("audio: no sound named \"" + std::string(name) + "\"");
    return nullptr;
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> names;
    names.reserve(_clips.size());
    for (const auto& [name, entry] : _clips) names.push_back(name);
    return names;
}

}  // namespace engine
