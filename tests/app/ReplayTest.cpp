#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/AppMain.h"
#include "tests/support/Services.h"

namespace fs = std::filesystem;

namespace {

// A fresh data folder whose settings take remote configuration from a local file.
struct RunFolder {
    testsupport::TempFolder folder;
    fs::path data = folder.Path() / "data";
    RunFolder() {
        fs::create_directories(data);
        testsupport::WriteText(data / "settings.json",
                               R"({"remote_config_source": "remote.json"})");
        // Values the games read, so a fetch that landed on another frame would show.
        testsupport::WriteText(
            data / "remote.json",
            R"({"merge_blocks_time": "0.25", "empty_block_chance": 30, "delta_combo_time": 3})");
    }
};

// Runs the program in its own process: a run must replay from a fresh start, and state a
// game keeps for the whole process (a generator seeded on first use) would carry over
// between runs inside one test process.
int RunProgram(const std::vector<std::string>& args) {
    const std::string binary = std::string(ZENTAK_BINARY_DIR) + "/zentak";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string StateHash(const fs::path& dump) {
    std::ifstream in(dump);
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.contains("state_hash")) return "(no dump)";
    return json["state_hash"].get<std::string>();
}

// One seeded bot run from a fresh folder; returns the end state's hash.
std::string BotRun(const std::string& game, std::vector<std::string> extra = {}) {
    RunFolder run;
    const fs::path dump = run.folder.Path() / "dump.json";
    std::vector<std::string> args = {
        "--headless", "--seconds",  "60",         "--seed",          "11",           "--game",
        game,         "--autoplay", "--data-dir", run.data.string(), "--dump-state", dump.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    if (RunProgram(args) != 0) return "(run failed)";
    return StateHash(dump);
}

struct Golden {
    const char* game;
    const char* hash;
};

// The end states of 60 simulated seconds of each game's bot (seed 11, remote values from a
// file). They change only when a game's rules, its tuning or the physics change on purpose;
// then take the new hash from the failure message. A run that differs between the three
// tries is not reproducible, which is the fault this guards against.
const Golden kGolden[] = {
    {"merge", "fnv1a64:5112c0b8079c25ad"},
    {"bricks", "fnv1a64:83dcca49b372f9e0"},
};

class GoldenRun : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenRun, SeededBotRunEndsInTheKnownStateEveryTime) {
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const std::string hash = BotRun(GetParam().game);
        EXPECT_EQ(hash, GetParam().hash) << GetParam().game << " run " << attempt << ": got "
                                         << hash << ", expected " << GetParam().hash;
    }
}

INSTANTIATE_TEST_SUITE_P(Games, GoldenRun, ::testing::ValuesIn(kGolden),
                         [](const auto& c) { return std::string(c.param.game); });

// A recorded run (bot and script input alike go through the recorder) replays headless to
// the same end state.
TEST(Replay, RecordedRunReplaysToTheSameState) {
    struct Case {
        const char* game;
        bool autoplay;
    };
    for (const Case c : {Case{"merge", true}, Case{"bricks", true}, Case{"merge", false}}) {
        RunFolder first;
        const fs::path script = first.folder.Path() / "script.json";
        testsupport::WriteText(script, R"([
            {"t": 3.0, "type": "down", "x": 600, "y": 150},
            {"t": 3.2, "type": "move", "x": 700, "y": 160},
            {"t": 3.4, "type": "up", "x": 700, "y": 160},
            {"t": 5.0, "type": "down", "x": 640, "y": 200, "id": 2},
            {"t": 5.3, "type": "up", "x": 500, "y": 200, "id": 2},
            {"t": 6.0, "type": "key", "key": "Escape"},
            {"t": 7.0, "type": "key", "key": "Escape"}])");
        const fs::path recording = first.folder.Path() / "recording.json";
        const fs::path dumpA = first.folder.Path() / "a.json";
        std::vector<std::string> args = {"--headless",
                                         "--seconds",
                                         "20",
                                         "--seed",
                                         "5",
                                         "--game",
                                         c.game,
                                         "--script",
                                         script.string(),
                                         "--data-dir",
                                         first.data.string(),
                                         "--record",
                                         recording.string(),
                                         "--dump-state",
                                         dumpA.string()};
        if (c.autoplay) args.push_back("--autoplay");
        ASSERT_EQ(RunProgram(args), 0) << c.game;

        RunFolder second;
        const fs::path dumpB = second.folder.Path() / "b.json";
        ASSERT_EQ(RunProgram({"--replay", recording.string(), "--data-dir", second.data.string(),
                              "--dump-state", dumpB.string()}),
                  0)
            << c.game;
        EXPECT_EQ(StateHash(dumpA), StateHash(dumpB)) << c.game << " autoplay " << c.autoplay;
        EXPECT_NE(StateHash(dumpA), "(no dump)");
    }
}

// A source that takes the connection and never answers: the boot goes on once the fetch
// timeout has passed in simulated time, however fast the headless frames run.
TEST(Replay, SilentSourceLeavesTheLoadingScreenAfterTheTimeoutInSimulatedTime) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);  // never accepted, never answered
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url =
        "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/config.json";

    struct Case {
        bool silentSource;
        const char* seconds;
        bool gameOpen;
    };
    // Timeout 1 s: still loading at 0.8 simulated seconds, the game is up at 3; without a
    // source the game is up well before 0.8 s.
    const Case cases[] = {{false, "0.8", true}, {true, "0.8", false}, {true, "3", true}};
    for (const Case& c : cases) {
        testsupport::TempFolder folder;
        const fs::path data = folder.Path() / "data";
        fs::create_directories(data);
        if (c.silentSource)
            testsupport::WriteText(data / "settings.json",
                                   R"({"remote_config_source": ")" + url +
                                       R"(", "remote_config_timeout_seconds": "1"})");
        const fs::path dump = folder.Path() / "dump.json";
        ASSERT_EQ(
            RunProgram({"--headless", "--seconds", c.seconds, "--seed", "1", "--game", "merge",
                        "--autoplay", "--data-dir", data.string(), "--dump-state", dump.string()}),
            0);
        std::ifstream in(dump);
        const auto state = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(state.is_discarded());
        EXPECT_EQ(state["state"].contains("merge"), c.gameOpen)
            << c.seconds << " s, silent source " << c.silentSource;
    }
    ::close(listener);
}

// Outside input on the command line: refused with status 2, at once.
TEST(Replay, UnusableScriptsAndFoldersEndWithStatusTwo) {
    testsupport::TempFolder folder;
    const fs::path fifo = folder.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path bad = folder.Path() / "bad.json";
    testsupport::WriteText(bad, R"([{"t": 0, "type": "down", "x": 1, "y": 1, "id": "abc"}])");
    const std::string data = (folder.Path() / "data").string();
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--frames", "1", "--data-dir", data, "--script", fifo.string()},
        {"--headless", "--frames", "1", "--data-dir", data, "--script", "/dev/zero"},
        {"--headless", "--frames", "1", "--data-dir", data, "--script", bad.string()},
        {"--replay", fifo.string(), "--data-dir", data},
        {"--replay", bad.string(), "--data-dir", data},
        {"--headless", "--frames", "1", "--data-dir", ""},
    };
    for (const auto& args : cases) EXPECT_EQ(app::Main(args), 2) << args[args.size() - 1];
}

}  // namespace
