#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Clips by name.
class SoundBank {
public:
    // Replaces a clip of the same name; a null clip is ignored.
    void Add(AudioClipPtr clip);
    // nullptr (logged) when the bank has no such clip.
    AudioClipPtr Get(std::string_view name) const;
    bool Has(std::string_view name) const { return _clips.find(name) != _clips.end(); }
    std::vector<std::string> Names() const;  // sorted
    int Size() const { return static_cast<int>(_clips.size()); }

private:
    std::map<std::string, AudioClipPtr, std::less<>> _clips;
};

}  // namespace engine
