/*
 * Runs the program from command line to exit status and checks what it leaves on disk. Most tests
 * call app::Main inside the test process and read the state dump it writes; the signal test starts
 * the real binary, because it needs a process it can terminate. Status 2 stands for a refused
 * command line or script, status 1 for a data folder that cannot be used, and 0 for a normal end.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/AppMain.h"

namespace fs = std::filesystem;

namespace {

struct RunnerFixture : ::testing::Test {
    // The process id and test name keep test processes running side by side out of each other's
    // folders.
    fs::path root = fs::temp_directory_path() /
                    ("zentak-runner-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        // Clears what an earlier run with the same process id may have left.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ec;
        // The write permission has to come back before remove_all. In tests that made no locked
        // folder the call fails, and the error code keeps it from throwing.
        fs::permissions(root / "locked", fs::perms::owner_all, ec);
        fs::remove_all(root);
    }
    nlohmann::json ReadJson(const fs::path& p) {
        std::ifstream in(p);
        // A missing or broken dump makes parse throw, which fails the test.
        return nlohmann::json::parse(in);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program reads it.
    void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
};

TEST_F(RunnerFixture, UnknownFlagExitsWithStatusTwo) {
    EXPECT_EQ(app::Main({"--no-such-flag"}), 2);
}

TEST_F(RunnerFixture, UnreadableOrBadScriptExitsWithStatusTwo) {
    const auto data = (root / "data").string();
    EXPECT_EQ(app::Main({"--headless", "--frames", "1", "--data-dir", data, "--script",
                         (root / "missing.json").string()}),
              2);
    // Valid JSON with an event type that is refused, unlike the missing file above.
    Write(root / "bad.json", R"([{"t": 1, "type": "jump"}])");
    EXPECT_EQ(app::Main({"--headless", "--frames", "1", "--data-dir", data, "--script",
                         (root / "bad.json").string()}),
              2);
}

TEST_F(RunnerFixture, ToolScenesOpenByNameAndUnknownOnesAreRefused) {
    const auto data = (root / "data").string();
    ASSERT_EQ(app::Main({"--headless", "--frames", "3", "--scene", "widget-timer", "--data-dir",
                         data, "--dump-state", (root / "w.json").string()}),
              0);
    EXPECT_EQ(ReadJson(root / "w.json")["scenes"][0]["name"], "widget-timer");
    EXPECT_EQ(app::Main({"--headless", "--frames", "1", "--scene", "chess", "--data-dir", data}),
              2);
}

TEST_F(RunnerFixture, TerminationSignalEndsTheRunLikeAQuit) {
    const std::string binary = std::string(ZENTAK_BINARY_DIR) + "/zentak";
    const std::string data = (root / "data").string();
    const std::string dump = (root / "signal.json").string();
    // The run asks for 1000000 simulated seconds so that it is still going when the signal
    // arrives; the half second of sleep gives it time to start.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(binary.c_str(), binary.c_str(), "--headless", "--seconds", "1000000", "--data-dir",
                data.c_str(), "--dump-state", dump.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::usleep(500 * 1000);
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A process ended by the signal's default action has no exit status, so this tells a handled
    // signal from a plain kill.
    ASSERT_TRUE(WIFEXITED(status)) << "killed instead of quitting";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto state = ReadJson(dump);
    // At 60 frames a second the full run would have 60 million frames; fewer shows that it was cut
    // short and still wrote its dump.
    EXPECT_LT(state["frame"].get<long>(), 60L * 1000000);
}

TEST_F(RunnerFixture, MissingDataFolderIsCreated) {
    const auto data = root / "nested" / "data";
    EXPECT_EQ(app::Main({"--headless", "--frames", "2", "--data-dir", data.string()}), 0);
    EXPECT_TRUE(fs::is_directory(data));
}

TEST_F(RunnerFixture, UnwritableDataFolderIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "root can write anywhere; permission check not testable";
    fs::create_directories(root / "locked");
    // Read and enter, but no write: the folder can be opened but nothing can be created in it.
    fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(app::Main({"--headless", "--frames", "1", "--data-dir", (root / "locked").string()}),
              1);
}

TEST_F(RunnerFixture, DataFolderBlockedByAFileIsReported) {
    Write(root / "plain-file", "x");
    // A folder cannot be created below a plain file, whichever user runs the test, so this case
    // needs no skip for root.
    EXPECT_EQ(app::Main({"--headless", "--frames", "1", "--data-dir",
                         (root / "plain-file" / "data").string()}),
              1);
}

TEST_F(RunnerFixture, FramesAndSecondsSetTheSimulatedLength) {
    const auto data = (root / "data").string();
    ASSERT_EQ(app::Main({"--headless", "--frames", "30", "--data-dir", data, "--dump-state",
                         (root / "a.json").string()}),
              0);
    EXPECT_EQ(ReadJson(root / "a.json")["frame"], 30);
    ASSERT_EQ(app::Main({"--headless", "--seconds", "1.5", "--data-dir", data, "--dump-state",
                         (root / "b.json").string()}),
              0);
    // 1.5 s at 60 simulated frames a second is 90 frames.
    EXPECT_EQ(ReadJson(root / "b.json")["frame"], 90);
    EXPECT_NEAR(ReadJson(root / "b.json")["time"].get<double>(), 1.5, 1e-6);
}

TEST_F(RunnerFixture, SameSeedSameRun) {
    const auto data = (root / "data").string();
    for (const char* name : {"one.json", "two.json"})
        ASSERT_EQ(app::Main({"--headless", "--seconds", "3", "--seed", "11", "--data-dir", data,
                             "--dump-state", (root / name).string()}),
                  0);
    auto a = ReadJson(root / "one.json");
    auto b = ReadJson(root / "two.json");
    // Instance ids differ between runs in one process; compare the rest.
    std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& j) {
        if (j.is_object()) {
            // Removed at every depth, since strip calls itself for each member and array element.
            j.erase("id");
            for (auto& [k, v] : j.items()) strip(v);
        } else if (j.is_array()) {
            for (auto& v : j) strip(v);
        }
    };
    strip(a);
    strip(b);
    EXPECT_EQ(a, b);
}

}  // namespace
