#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct PrefsFixture : ::testing::Test {
    fs::path folder = fs::temp_directory_path() /
                      ("zentak-prefs-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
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
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Prefs::Open(folder);
        Prefs::SetInt("Ads_ViewedRewarded", 41);
        Prefs::SetFloat("SFXVolume", 0.25f);
        Prefs::SetString("QuotedKey'; DROP TABLE prefs; --", "still data");
        ::_exit(0);  // no orderly close: writes must already be durable
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    Prefs::Open(folder);
    EXPECT_EQ(Prefs::GetInt("Ads_ViewedRewarded"), 41);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SFXVolume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("QuotedKey'; DROP TABLE prefs; --"), "still data");
}

TEST(PrefsWithoutFolder, UnwritableFolderFallsBackToMemory) {
    EXPECT_FALSE(Prefs::Open("/proc/zentak-cannot-exist"));
    Prefs::SetInt("k", 1);
    EXPECT_EQ(Prefs::GetInt("k"), 1);
    Prefs::Close();
}

}  // namespace
