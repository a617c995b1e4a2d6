#pragma once
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/platform/headless/InputScript.h"

namespace engine {

class World;

struct HeadlessOptions {
    long frames = -1;                   // run this many frames, or
    double seconds = -1;                // this much simulated time (s); 10 s if neither
    float frameSeconds = 1.0f / 60.0f;  // s of simulated time per frame
    std::optional<InputScript> script;
    std::filesystem::path dumpPath;           // JSON state written here before quitting
    std::function<void(World&)> beforeFrame;  // bots and tools act here
    std::function<void(World&)> afterFrame;   // after the world's frame (recorders)
    // True while the app is sent to the background (soak runs signal it): the components
    // hear pause(true), no frames run until it turns false, then they hear pause(false).
    std::function<bool()> backgrounded;
};

// Runs `world` with simulated time and no window, then quits as a phone would (pause,
// quit, teardown), so components save as they do on a device. Returns an exit status.
int RunHeadless(World& world, HeadlessOptions& options);

}  // namespace engine
