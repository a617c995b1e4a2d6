#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The longest headless run: 1e7 s of simulated time, in seconds or in 1/60 s frames.
inline constexpr double kMaxSeconds = 1e7;
inline constexpr int64_t kMaxFrames = 600'000'000;

struct CommandLine {
    enum class Mode { Window, Headless, SaveTool, Report, Services, Help };
    Mode mode = Mode::Window;
    long frames = -1;
    double seconds = -1;
    std::string dataDir;  // empty: ZENTAK_DATA_DIR, else the per-user folder
    std::string script;
    std::optional<uint64_t> seed;
    std::string dumpState;
    std::string record;  // write the run's input here as a script
    std::string replay;  // a recording to run headless
    std::string game;    // "merge" or "bricks"; empty: stay in the menu
    std::string scene;   // a tool scene, e.g. "widget-timer"
    bool autoplay = false;
    bool developer = false;
    std::vector<std::string> toolArgs;  // after "save", "report" or "services"
};

struct ParseResult {
    std::optional<CommandLine> command;
    std::string error;  // set when `command` is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

// Flag, then ZENTAK_DATA_DIR, then $XDG_DATA_HOME/zentak, then ~/.local/share/zentak.
std::filesystem::path ResolveDataFolder(const std::string& flag);
// Creates the folder if missing and checks that it can be written; message on failure.
bool PrepareDataFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace app
