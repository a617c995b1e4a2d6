/*
 * Covers the path from a settings text to running services. ServicesSettings::FromConfig turns
 * JSON into typed settings with defaults and file paths under a data folder, ConfigureServices
 * applies them to the shared service instances, and the dependency check then reports whether that
 * folder can be used. The analytics and remote config instances live for the whole process, so the
 * last test allows for events left by earlier ones.
 */
#include "engine/services/ServicesSetup.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "tests/support/Services.h"

namespace {
using namespace std::chrono_literals;
using engine::AppConfig;
using engine::DependencyStatus;
using engine::ServicesSettings;
using testsupport::TempFolder;

// One settings text with the values expected from it. Seconds in the text become milliseconds, so
// 0.3 is 300ms. A number may also be given as text: "0" sets the fetch interval to 0ms. Zero is
// allowed for the interval but refused for the timeout, which then keeps its 5000ms.
struct SettingsCase {
    const char* name;
    const char* settingsJson;
    const char* expectedSource;  // "<data>/" stands for the data folder
    std::chrono::milliseconds timeout;
    std::chrono::milliseconds interval;
    bool echo;
    int warnings;
};

TEST(ServicesSettings, ReadFromTheSettingsFile) {
    // name, settings.json, source, timeout, interval, echo, warnings
    const SettingsCase cases[] = {
        {"nothing set", "{}", "", 5000ms, 60000ms, false, 0},
        {"url and fast timeout",
         R"({"remote_config_source":"https://x/c.json","remote_config_timeout_seconds":0.3})",
         "https://x/c.json", 300ms, 60000ms, false, 0},
        {"relative file", R"({"remote_config_source":"remote.json"})", "<data>/remote.json", 5000ms,
         60000ms, false, 0},
        {"absolute file", R"({"remote_config_source":"/etc/c.json"})", "/etc/c.json", 5000ms,
         60000ms, false, 0},
        {"interval and echo",
         R"({"remote_config_min_fetch_interval_seconds":"0","analytics_echo":true})", "", 5000ms,
         0ms, true, 0},
        {"bad numbers keep defaults",
         R"({"remote_config_timeout_seconds":"soon","remote_config_min_fetch_interval_seconds":-1})",
         "", 5000ms, 60000ms, false, 2},
        {"zero timeout is refused", R"({"remote_config_timeout_seconds":0})", "", 5000ms, 60000ms,
         false, 1},
    };
    const std::filesystem::path data = "/tmp/zentak-data";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        const auto s = ServicesSettings::FromConfig(AppConfig::FromText(c.settingsJson), data);
        std::string expected = c.expectedSource;
        // "<data>/" has 7 characters, so substr(7) leaves "remote.json" without a leading slash.
        // With the slash, the path operator would take it as absolute and drop the data folder.
        if (expected.starts_with("<data>/")) expected = (data / expected.substr(7)).string();
        EXPECT_EQ(s.remoteConfig.source, expected);
        EXPECT_EQ(s.remoteConfig.fetchTimeout, c.timeout);
        EXPECT_EQ(s.remoteConfig.minimumFetchInterval, c.interval);
        EXPECT_EQ(s.analytics.echoToLog, c.echo);
        EXPECT_EQ(s.analytics.file, data / "analytics.jsonl");
        EXPECT_EQ(s.remoteConfig.cacheFile, data / "remote_config_cache.json");
        // Each refused number warns once, so a row with a bad timeout and a bad interval expects
        // 2.
        EXPECT_EQ(log.Count("settings", engine::LogLevel::Warning), c.warnings);
    }
}

TEST(ServicesSettings, EnvironmentOverridesTheSource) {
    ::setenv(engine::kRemoteConfigSourceEnv, "http://env/c.json", 1);
    // The environment is shared by the whole process, so the variable is removed right after this
    // read and before the check; otherwise it would override the source in later tests too.
    const auto s = ServicesSettings::FromConfig(
        AppConfig::FromText(R"({"remote_config_source":"http://file/c.json"})"), "/tmp/d");
    ::unsetenv(engine::kRemoteConfigSourceEnv);
    EXPECT_EQ(s.remoteConfig.source, "http://env/c.json");
}

// Runs the asynchronous check to its end and returns the answer. If the drain brings none, the
// result is UnavailableOther, which no caller here expects, so a lost answer fails the test.
DependencyStatus CheckDependencies() {
    std::optional<DependencyStatus> status;
    engine::CheckServiceDependenciesAsync([&](DependencyStatus s) { status = s; });
    EXPECT_FALSE(status.has_value());  // answered on a later drain
    engine::MainThreadQueue::Drain();
    return status.value_or(DependencyStatus::UnavailableOther);
}

TEST(ServicesSetup, ConfigureWritesQueuedAnalyticsAndTheCheckNeedsAUsableFolder) {
    TempFolder folder;
    // Logged before a file is configured; the event has to be held until ConfigureServices names
    // one.
    engine::LocalAnalyticsService::Instance().LogEvent("before_configure");

    ServicesSettings settings = ServicesSettings::FromConfig(AppConfig{}, folder.Path());
    engine::ConfigureServices(settings);
    engine::LocalAnalyticsService::Instance().LogEvent("after_configure");
    const auto lines = testsupport::ReadJsonLines(folder.Path() / "analytics.jsonl");
    // Events queued by other tests in the same process may be written too, so only the last two
    // lines are compared.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2]["name"], "before_configure");
    EXPECT_EQ(lines.back()["name"], "after_configure");
    EXPECT_EQ(engine::RemoteConfigService::Default().Settings().cacheFile,
              folder.Path() / "remote_config_cache.json");
    EXPECT_EQ(CheckDependencies(), DependencyStatus::Available);

    // A data folder that cannot exist: its parent is a plain file.
    testsupport::WriteText(folder.Path() / "plain", "x");
    // Only the data folder changes. Creating "data" below a plain file can't succeed, whatever
    // rights the process has.
    settings.dataFolder = folder.Path() / "plain" / "data";
    engine::ConfigureServices(settings);
    EXPECT_EQ(CheckDependencies(), DependencyStatus::UnavailableMissing);
}

}  // namespace
