/*
 * Opens the real output when it is wanted and available and falls back to the null device
 * otherwise, so the caller gets a device either way.
 */
#include "engine/audio/AudioDeviceFactory.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<IAudioDevice> CreateAudioDevice(bool wantReal, const AudioDeviceOptions& options) {
    if (!wantReal) return std::make_unique<NullAudioDevice>();

    std::string error;
    std::unique_ptr<IAudioDevice> device;
    if (options.openReal)
        device = options.openReal(error);
    else
        error = "no audio backend in this program";
    if (device) return device;

    // An opener may fail without giving a reason; the log line still needs one.
    if (error.empty()) error = "unknown reason";
    Log::Warning("audio: no output device (" + error + "); sound is off, using the null device");
    return std::make_unique<NullAudioDevice>();
}

}  // namespace engine
