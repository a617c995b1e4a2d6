#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// Application facilities: identity, data folder, URL opening, frame pacing, quality.
// Backends install the hooks; without them the calls log and do nothing.
class Application {
public:
    static const std::string& Version();
    static const std::string& Identifier();  // package identifier
    static void SetIdentity(std::string version, std::string identifier);

    // The per-user writable folder (created by the app at start).
    static const std::filesystem::path& DataFolder();
    static void SetDataFolder(std::filesystem::path folder);

    // Hands `url` to the platform's opener; never a shell. False when nothing took it.
    static bool OpenURL(std::string_view url);
    static void SetUrlOpener(std::function<bool(std::string_view)> opener);

    static int TargetFrameRate();  // frames/s; <= 0 means as fast as vsync allows
    static void SetTargetFrameRate(int fps);
    static bool VSync();
    static void SetVSync(bool enabled);
    static bool ScreenSleepAllowed();
    static void SetScreenSleepAllowed(bool allowed);

    static const std::vector<std::string>& QualityLevelNames();
    static int QualityLevel();
    // Clamped to the available levels.
    static void SetQualityLevel(int level);
    static Event<int>& QualityChangedEvent();

    static bool IsHeadless();
    static void SetHeadless(bool headless);
    // Developer tools (screenshots, debug overlays) only when on; off by default.
    static bool IsDeveloperBuild();
    static void SetDeveloperBuild(bool enabled);

    // Asks the current world to quit after this frame.
    static void Quit();
};

// Size of the drawing surface in pixels.
class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    static void SetSize(int width, int height, float dpi = 96);
};

}  // namespace engine
