/*
 * Runs the Prefs store against real folders: typed reads with defaults, values that survive a
 * process which exits without closing, the fallback to memory, and recovery from a damaged file.
 * Prefs is reached through static calls, so the tests share its state and close it before they
 * end.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"

#include "engine/core/Prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct PrefsFixture : ::testing::Test {
    // The process id and the test name together keep parallel runs and neighbouring tests out of
    // each other's folder.
    fs::path folder = fs::temp_directory_path() /
                      ("zentak-prefs-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        // An earlier run that ended before its TearDown may have left files behind.
        fs::remove_all(folder);
        ASSERT_TRUE(Prefs::Open(folder));
    }
    void TearDown() override {
        Prefs::Close();
        fs::remove_all(folder);
    }
};

TEST_F(PrefsFixture, TypedValuesWithDefaults) {
    EXPECT_EQ(Prefs::GetInt("missing", 7), 7);
    Prefs::SetInt("skin_index", 2);
    Prefs::SetFloat("MusicVolume", 0.75f);
    Prefs::SetString("Name", "zentak");
    EXPECT_EQ(Prefs::GetInt("skin_index"), 2);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume"), 0.75f);
    EXPECT_EQ(Prefs::GetString("Name"), "zentak");
    // A key of another type reads as the default.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("skin_index", -1), -1);
    Prefs::DeleteKey("skin_index");
    EXPECT_FALSE(Prefs::HasKey("skin_index"));
}

TEST_F(PrefsFixture, PersistsAcrossTwoProcesses) {
    // The child starts as a copy of this process, with the store already open, and opens the
    // folder anew before it writes.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Prefs::Open(folder);
        Prefs::SetInt("Ads_ViewedRewarded", 41);
        Prefs::SetFloat("SFXVolume", 0.25f);
        // The quote and the SQL in this key must be treated as plain text, so that the same key
        // finds its value again.
        Prefs::SetString("QuotedKey'; DROP TABLE prefs; --", "still data");
        ::_exit(0);  // no orderly close: writes must already be durable
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    Prefs::Open(folder);
    // This process never set these keys itself, so the values can only have come through the
    // folder.
    EXPECT_EQ(Prefs::GetInt("Ads_ViewedRewarded"), 41);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SFXVolume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("QuotedKey'; DROP TABLE prefs; --"), "still data");
}

TEST(PrefsWithoutFolder, UnwritableFolderFallsBackToMemory) {
    // No directory can be created under /proc, not even by root, so Open has to fail here.
    EXPECT_FALSE(Prefs::Open("/proc/zentak-cannot-exist"));
    Prefs::SetInt("k", 1);
    EXPECT_EQ(Prefs::GetInt("k"), 1);
    Prefs::Close();
}

// A store file that is not a database (or is damaged) is moved aside with one log line,
// and the store starts afresh, keeping settings again from then on.
TEST(PrefsRecovery, DamagedStoreIsMovedAsideAndRebuilt) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> damage;
    };
    const Case cases[] = {
        {"text instead of a database",
         [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "not a database"; }},
        {"a database cut short",
         [](const fs::path& file) {
             ASSERT_TRUE(Prefs::Open(file.parent_path()));
             // 400 values of 200 characters make 80,000 characters of data, so cutting the file in
             // half loses stored content while its beginning still looks like a database.
             for (int i = 0; i < 400; ++i)
                 Prefs::SetString("key" + std::to_string(i), std::string(200, 'x'));
             Prefs::Close();
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder =
            fs::temp_directory_path() / ("zentak-prefs-damaged-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path file = folder / "prefs.sqlite";
        c.damage(file);
        // Taken after the damage, to show below that the file was moved aside at its full size.
        const auto bytes = fs::file_size(file);
        {
            // Each capture has its own scope, so it counts only the lines of a single Open.
            LogCapture log;
            EXPECT_TRUE(Prefs::Open(folder));
            EXPECT_EQ(log.Count("moved aside", LogLevel::Error), 1);
            EXPECT_EQ(log.Lines().size(), 1u);
        }
        EXPECT_EQ(fs::file_size(folder / "prefs.sqlite.damaged.1"), bytes);
        // Read back after a close and a second Open, which the fallback to memory would not pass.
        Prefs::SetInt("MusicVolume", 3);
        Prefs::Close();
        {
            LogCapture log;
            EXPECT_TRUE(Prefs::Open(folder));
            EXPECT_EQ(log.Lines().size(), 0u) << "the next start is clean";
        }
        EXPECT_EQ(Prefs::GetInt("MusicVolume"), 3);
        Prefs::Close();
        fs::remove_all(folder);
    }
}

}  // namespace
