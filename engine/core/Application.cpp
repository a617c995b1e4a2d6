/*
 * Keeps the process-wide settings behind Application and Screen in one AppState that starts with
 * defaults. Most setters just record a value for other code to read; SetQualityLevel also raises
 * an event, and OpenURL and Quit pass the request on. Nothing here takes a lock, so use from
 * several threads must be synchronised by the callers.
 */
#include "engine/core/Application.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"

// The build sets the project version; a stray compile without it still says something.
#ifndef ZENTAK_VERSION
#define ZENTAK_VERSION "0.0.0"
#endif

namespace engine {
namespace {
struct AppState {
    std::string version = ZENTAK_VERSION;
    std::string identifier = "com.zentak.game";
    std::filesystem::path dataFolder = ".";
    std::function<bool(std::string_view)> urlOpener;
    int targetFrameRate = 60;
    bool vsync = false;
    bool screenSleep = true;
    std::vector<std::string> qualityNames{"Low", "Medium", "High"};
    int quality = 1;
    Event<int> qualityChanged;
    bool headless = false;
    bool developer = false;
    int width = 1280, height = 720;
    float dpi = 96;
};
AppState& A() {
    // Built on the first call, so static initialisers in other source files can use it whatever
    // order they run in.
    static AppState state;
    return state;
}
}  // namespace

const std::string& Application::Version() {
    // Refers to the stored string itself: a caller who holds on to it sees what a later
    // SetIdentity writes.
    return A().version;
}
const std::string& Application::Identifier() {
    return A().identifier;
}
void Application::SetIdentity(std::string version, std::string identifier) {
    A().version = std::move(version);
    A().identifier = std::move(identifier);
}

const std::filesystem::path& Application::DataFolder() {
    return A().dataFolder;
}
void Application::SetDataFolder(std::filesystem::path folder) {
    A().dataFolder = std::move(folder);
}

bool Application::OpenURL(std::string_view url) {
    // Calling an empty std::function would throw, so a missing opener is reported as false
    // instead.
    if (!A().urlOpener) {
        Log::Warning("no URL handler on this platform; not opened: " + std::string(url));
        return false;
    }
    return A().urlOpener(url);
}
void Application::SetUrlOpener(std::function<bool(std::string_view)> opener) {
    A().urlOpener = std::move(opener);
}

int Application::TargetFrameRate() {
    return A().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    // Stored as given, zero and negative numbers included, so readers must cope with them.
    A().targetFrameRate = fps;
}
bool Application::VSync() {
    return A().vsync;
}
void Application::SetVSync(bool enabled) {
    A().vsync = enabled;
}
bool Application::ScreenSleepAllowed() {
    return A().screenSleep;
}
void Application::SetScreenSleepAllowed(bool allowed) {
    A().screenSleep = allowed;
}

const std::vector<std::string>& Application::QualityLevelNames() {
    return A().qualityNames;
}
int Application::QualityLevel() {
    return A().quality;
}
void Application::SetQualityLevel(int level) {
    const int last = static_cast<int>(A().qualityNames.size()) - 1;
    // With the three built-in names last is 2, so level 5 becomes 2 and -1 becomes 0.
    const int clamped = std::clamp(level, 0, last);
    if (clamped != level)
        Log::Warning("quality level " + FormatInt(level) + " clamped to " + FormatInt(clamped));
    // Stored before the event is raised, so a listener that calls QualityLevel gets the new level.
    // The event is raised even when the level stays the same.
    A().quality = clamped;
    A().qualityChanged.Raise(clamped);
}
Event<int>& Application::QualityChangedEvent() {
    return A().qualityChanged;
}

bool Application::IsHeadless() {
    return A().headless;
}
void Application::SetHeadless(bool headless) {
    A().headless = headless;
}
bool Application::IsDeveloperBuild() {
    return A().developer;
}
void Application::SetDeveloperBuild(bool enabled) {
    A().developer = enabled;
}

void Application::Quit() {
    // Without a current world there is nothing to ask, and the call does nothing.
    if (World* world = World::Current()) world->RequestQuit();
}

int Screen::Width() {
    return A().width;
}
int Screen::Height() {
    return A().height;
}
float Screen::Dpi() {
    return A().dpi;
}
void Screen::SetSize(int width, int height, float dpi) {
    // At least 1 each way, so a 0 by 0 window is kept as 1 by 1 and an aspect ratio never divides
    // by zero.
    A().width = std::max(1, width);
    A().height = std::max(1, height);
    // A NaN fails the comparison as well and falls back to 96.
    A().dpi = dpi > 0 ? dpi : 96;
}

}  // namespace engine
