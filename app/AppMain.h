#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/platform/Platform.h"

namespace app {

// The backends the program links: the window system and the sound output. Left empty
// (tests), the app runs headless and silent.
struct Backends {
    // Null when no display can be opened; the app then runs headless.
    std::function<std::unique_ptr<engine::PlatformBackend>(const engine::WindowDef&)> window;
    // Null, with the reason in `error`, when no output opens.
    std::function<std::unique_ptr<engine::IAudioDevice>(std::string& error)> audio;
};

// The whole program: parses the command line, prepares the data folder and settings,
// then runs the save tool, the window or the headless runner. Returns the exit status
// (0 ok, 1 failure, 2 bad command line).
int Main(const std::vector<std::string>& args, const Backends& backends = {});

}  // namespace app
