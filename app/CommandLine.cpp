/*
 * Turns the program's arguments into a CommandLine or an error text, and settles where the data
 * folder lies. ParseCommandLine reads the words from left to right and judges combinations of
 * options after the last word, because options may come in any order. A tool word in first place
 * takes the rest of the line for that tool, and help ends the reading at once. Main then passes
 * the folder option to ResolveDataFolder and the result to PrepareDataFolder, before anything is
 * loaded from or saved to that folder.
 */
#include "app/CommandLine.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>

#include "app/SaveCommand.h"
#include "app/ServicesCommand.h"
#include "engine/core/NumberText.h"
#include "game/report/ReportCommand.h"

namespace app {
namespace {

// Names match exactly, case included. StartGame takes a name other than "merge" for bricks, so a
// third game needs a change there as well as here.
bool IsGame(const std::string& g) {
    return g == "merge" || g == "bricks";
}

}  // namespace

// The limits in this text are written out by hand; when kMaxFrames or kMaxSeconds changes, change
// them here too.
std::string Usage() {
    return R"(usage: zentak [options]
       zentak save <list|show|decode|encode> ...
       zentak report [--out FILE] [--since DATE]
       zentak services [--top N]

Runs the game in a window (or headless when no display can be opened).

options:
  --headless          run without a window, with simulated time (reproducible)
  --frames N          headless: run N frames of 1/60 s (at most 600000000)
  --seconds S         headless: run S seconds of simulated time (default 10, at most 1e7)
  --data-dir D        folder for saves and settings (also ZENTAK_DATA_DIR)
  --script F          headless: replay the timed input events of JSON file F
  --record F          write this run's timed input and seed to F, a script --replay reads
  --replay F          run headless with the input, seed and game recorded in F
  --seed N            seed of the random source
  --dump-state F      headless: write the scenes' objects and game state to F (JSON)
  --game merge|bricks open that game after the boot
  --autoplay          a bot plays the opened game (in a window too; nobody answers the
                      ad network for a player then)
  --scene NAME        open a tool scene instead of the menu (widget-timer)
  --developer         developer tools: in a window, frames per second and frame time (ms)
                      in the bottom-left corner, and F12 saves the frame as
                      <data-dir>/Screenshots/zentak-YYYYMMDD-HHMMSS.png; in every run the
                      game's log stays on and the bricks breaker draws its aim's sphere cast
  --help              this text

keys in the window: F11 or Alt+Return switches fullscreen (kept for the next start)

)" + SaveToolUsage() +
           "\n" + report::ReportUsage() + "\n" + ServicesUsage();
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cmd;
    // A failed result has no command, which is how Main tells it from a good one.
    auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };
    // Only noted here and judged after the loop, since --headless may still follow.
    bool headlessOnly = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the option's value and moves i onto it, so the loop does not read
        // it as an option. A word starting with "--" counts as a missing value: "--frames
        // --headless" fails here, while "--frames -5" gets through and fails the range check. An
        // empty word is accepted, so options that cannot use one test for it themselves.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        // Tool words count only in first place: "--headless save" ends in the unknown option
        // error.
        if (i == 0 && (a == "save" || a == "report" || a == "services")) {
            cmd.mode = a == "save"     ? CommandLine::Mode::SaveTool
                       : a == "report" ? CommandLine::Mode::Report
                                       : CommandLine::Mode::Services;
            cmd.toolArgs.assign(args.begin() + 1, args.end());
            // "--data-dir" may follow the tool's words too.
            for (size_t k = 0; k + 1 < cmd.toolArgs.size(); ++k)
                if (cmd.toolArgs[k] == "--data-dir") {
                    // The loop stops one word early, so k + 1 exists; a "--data-dir" that comes
                    // last stays among the tool's words.
                    if (cmd.toolArgs[k + 1].empty()) return fail("--data-dir needs a folder");
                    cmd.dataDir = cmd.toolArgs[k + 1];
                    // Removes the flag and its value, so the tool sees just its own words: with k
                    // = 1, "list --data-dir /tmp/x a" becomes "list a".
                    cmd.toolArgs.erase(cmd.toolArgs.begin() + static_cast<long>(k),
                                       cmd.toolArgs.begin() + static_cast<long>(k) + 2);
                    break;
                }
            // Leaves before the checks on combined options, which concern game runs.
            return {cmd, {}};
        } else if (a == "--help" || a == "-h") {
            // Words after --help are not read, but a mistake before it has already been reported.
            cmd.mode = CommandLine::Mode::Help;
            return {cmd, {}};
        } else if (a == "--headless") {
            cmd.mode = CommandLine::Mode::Headless;
        } else if (a == "--frames") {
            if (!value(v)) return fail("--frames needs a number of frames");
            auto n = engine::ParseInt(v);
            // The range is checked before the cast to long. Zero is a valid length; -1 stays
            // reserved for "not given".
            if (!n || *n < 0 || *n > kMaxFrames)
                return fail("--frames needs a whole number >= 0 and at most " +
                            engine::FormatInt(kMaxFrames) + ", not '" + v + "'");
            cmd.frames = static_cast<long>(*n);
            headlessOnly = true;
        } else if (a == "--seconds") {
            if (!value(v)) return fail("--seconds needs a number of seconds");
            auto s = engine::ParseDouble(v);
            // Written as !(s >= 0) because NaN compares false with everything: it is refused here,
            // where s < 0 would let it pass.
            if (!s || !(*s >= 0) || *s > kMaxSeconds)
                return fail("--seconds needs a number >= 0 and at most 10000000, not '" + v + "'");
            cmd.seconds = *s;
            headlessOnly = true;
        } else if (a == "--data-dir") {
            // An empty name would quietly fall back to the default folder.
            if (!value(cmd.dataDir) || cmd.dataDir.empty())
                return fail("--data-dir needs a folder");
        } else if (a == "--script") {
            if (!value(cmd.script)) return fail("--script needs a file");
            headlessOnly = true;
        } else if (a == "--record") {
            if (!value(cmd.record) || cmd.record.empty()) return fail("--record needs a file");
        } else if (a == "--replay") {
            if (!value(cmd.replay) || cmd.replay.empty()) return fail("--replay needs a file");
            // A replay needs no --headless of its own, and --frames, --seconds or --dump-state may
            // go with it.
            cmd.mode = CommandLine::Mode::Headless;
        } else if (a == "--seed") {
            if (!value(v)) return fail("--seed needs a number");
            auto n = engine::ParseInt(v);
            if (!n || *n < 0) return fail("--seed needs a whole number >= 0, not '" + v + "'");
            cmd.seed = static_cast<uint64_t>(*n);
        } else if (a == "--dump-state") {
            if (!value(cmd.dumpState)) return fail("--dump-state needs a file");
            headlessOnly = true;
        } else if (a == "--game") {
            if (!value(cmd.game) || !IsGame(cmd.game))
                return fail("--game needs 'merge' or 'bricks'");
        } else if (a == "--scene") {
            // The name is checked later, in StartGame, which has the list of scenes.
            if (!value(cmd.scene)) return fail("--scene needs a name");
        } else if (a == "--autoplay") {
            cmd.autoplay = true;
        } else if (a == "--developer") {
            cmd.developer = true;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    // A replay starts as its recording did; other values would not give the same run.
    if (!cmd.replay.empty() && (!cmd.script.empty() || cmd.seed || !cmd.game.empty() ||
                                !cmd.scene.empty() || cmd.autoplay))
        return fail(
            "--replay takes the seed, game and input from the recording; "
            "--script, --seed, --game, --scene and --autoplay do not go with it");
    // Judged on the final mode, so "--frames 60 --headless" and "--headless --frames 60" are
    // equal.
    if (headlessOnly && cmd.mode != CommandLine::Mode::Headless)
        return fail("--frames, --seconds, --script and --dump-state need --headless");
    // Both start at -1, so 0 or more means the option was given; "--frames 0 --seconds 5" is
    // refused too.
    if (cmd.frames >= 0 && cmd.seconds >= 0) return fail("give --frames or --seconds, not both");
    if (cmd.autoplay && cmd.game.empty()) return fail("--autoplay needs --game merge|bricks");
    return {cmd, {}};
}

std::filesystem::path ResolveDataFolder(const std::string& flag) {
    if (!flag.empty()) return flag;
    // A variable that is set but empty counts as not set, here and in the two below.
    if (const char* env = std::getenv("ZENTAK_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "zentak";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "zentak";
    // Last resort without any of the variables: a folder relative to the working directory.
    return "zentak-data";
}

bool PrepareDataFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    // With an error code passed in, a folder that already exists is no error and a failure to
    // create one does not throw.
    std::filesystem::create_directories(folder, ec);
    // If creation failed, is_directory is not called, so ec still holds the first reason for the
    // message below.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        error =
            "cannot create the data folder " + folder.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    // Making files in a folder takes the search permission as well as the write permission, hence
    // both flags. Failing now stops the start, before a player has progress to lose.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "the data folder " + folder.string() + " is not writable; saves would be lost";
        return false;
    }
    return true;
}

}  // namespace app
