#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Clips by name. A clip may be added as a recipe that is rendered on its first use, so
// start-up does not pay for sounds that are not played yet.
class SoundBank {
public:
    // Replaces a clip of the same name; a null clip is ignored.
    void Add(AudioClipPtr clip);
    void AddLazy(std::string name, std::function<AudioClipPtr()> render);
    // nullptr (logged) when the bank has no such clip.
    AudioClipPtr Get(std::string_view name) const;
    bool Has(std::string_view name) const { return _clips.find(name) != _clips.end(); }
    std::vector<std::string> Names() const;  // sorted
    int Size() const { return static_cast<int>(_clips.size()); }

private:
    struct Entry {
        mutable AudioClipPtr clip;
        std::function<AudioClipPtr()> render;
    };
    std::map<std::string, Entry, std::less<>> _clips;
};

}  // namespace engine
