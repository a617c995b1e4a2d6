/*
 * Passes the command-line words after the program name to app::Main, with factories for the SDL
 * window and OpenAL audio, and returns its status.
 */
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "engine/audio/openal/OpenALAudioDevice.h"
#include "engine/platform/sdl/SdlPlatform.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const app::Backends backends{
        .window = [](const engine::WindowDef& def) { return engine::CreateSdlPlatform(def); },
        .audio = [](std::string& error) { return engine::OpenALAudioDevice::Open({}, error); },
    };
    return app::Main(args, backends);
}
