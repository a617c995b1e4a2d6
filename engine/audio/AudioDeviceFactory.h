#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

struct AudioDeviceOptions {
    // Opens the real output (the app passes its backend's): the device, or nullptr with
    // the reason in `error`.
    std::function<std::unique_ptr<IAudioDevice>(std::string& error)> openReal;
};

// The real output when `wantReal` and one opens; otherwise the null device. A failed
// open, or no backend to open, is reported in exactly one log line and the game runs on
// silently.
std::unique_ptr<IAudioDevice> CreateAudioDevice(bool wantReal,
                                                const AudioDeviceOptions& options = {});

}  // namespace engine
