/*
 * Checks that ServicesInitializer always reaches its settled state, IsRemoteConfigActivated,
 * whether the remote config fetch succeeds, fails, is throttled, is overtaken or is abandoned.
 * Each test configures the services against a local server, constructs the initializer and drains
 * the main-thread queue, which is what moves the sequence forward. Configure has to come before
 * construction. Settled does not mean that new values arrived, so the tests also read the config
 * variables, the log and the server's request count.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/ServicesSetup.h"
#include "engine/services/UtcTime.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "game/analytics/ServicesInitializer.h"
#include "tests/engine/services/LocalConfigServer.h"
#include "tests/support/Services.h"

namespace {
using namespace std::chrono_literals;
using Mode = testsupport::LocalConfigServer::Mode;
using testsupport::DrainUntil;

class Initializer : public ::testing::Test {
protected:
    Initializer() {
        // Work left in the queue by an earlier test would otherwise run inside this one.
        engine::MainThreadQueue::Drain();
        engine::AnalyticsService::SetDefault(analytics);
        // Holds a single key, so other variables show whether defaults survive an activation.
        server.SetDocument(R"({"merge_blocks_time": "0.4"})");
    }
    ~Initializer() override {
        // The destructor body runs before the members are destroyed, so the server and the folder
        // still exist while the service is reset and the queue is emptied.
        engine::RemoteConfigService::ResetDefault();
        engine::MainThreadQueue::Drain();
        engine::AnalyticsService::SetDefault(nullptr);
    }
    // The folder stays the same for the whole test, so a second call acts as a later start that
    // finds the earlier cached values. The default interval of zero lets a fetch go out at once,
    // and the short timeout keeps a silent server from holding up the test.
    void Configure(const std::string& source, std::chrono::milliseconds interval = 0ms) {
        auto settings = engine::ServicesSettings::FromConfig(engine::AppConfig{}, folder.Path());
        settings.remoteConfig.source = source;
        settings.remoteConfig.fetchTimeout = 300ms;
        settings.remoteConfig.minimumFetchInterval = interval;
        engine::ConfigureServices(settings);
    }
    engine::RemoteConfigService& Remote() { return engine::RemoteConfigService::Default(); }

    testsupport::TempFolder folder;
    testsupport::LocalConfigServer server;
    std::shared_ptr<engine::RecordingAnalyticsService> analytics =
        std::make_shared<engine::RecordingAnalyticsService>();
};

TEST_F(Initializer, ActivatesTheFetchedValuesOnce) {
    Configure(server.Url());
    ServicesInitializer services;
    EXPECT_FALSE(services.IsRemoteConfigActivated()) << "construction only starts the sequence";
    ASSERT_TRUE(DrainUntil([&] { return services.IsRemoteConfigActivated(); }));
    EXPECT_TRUE(services.IsServicesInitialized());
    EXPECT_DOUBLE_EQ(RemoteConfigVariables::MergeBlocksTime(), 0.4);
    EXPECT_EQ(RemoteConfigVariables::EmptyBlockChance(), 5)
        << "keys the document lacks keep their defaults";
    // The condition is never true, so this simply drains for 50 ms, giving a second fetch time to
    // show up before the requests are counted.
    DrainUntil([] { return false; }, 50ms);
    EXPECT_EQ(server.Requests(), 1) << "nothing is fetched again";
}

TEST_F(Initializer, NoSourceSettlesWithTheDefaults) {
    Configure("");
    engine::LogCapture log;
    ServicesInitializer services;
    ASSERT_TRUE(DrainUntil([&] { return services.IsRemoteConfigActivated(); }));
    EXPECT_EQ(log.Count("Fetch"), 0);
    // The default, as opposed to the 0.4 the server's document would give.
    EXPECT_DOUBLE_EQ(RemoteConfigVariables::MergeBlocksTime(), 0.1);
}

TEST_F(Initializer, AFailedFetchIsLoggedAndSettles) {
    server.SetMode(Mode::Status500);
    Configure(server.Url());
    engine::LogCapture log;
    ServicesInitializer services;
    // A server error still ends the sequence; otherwise whatever waits for the config would wait
    // without end.
    ASSERT_TRUE(DrainUntil([&] { return services.IsRemoteConfigActivated(); }));
    EXPECT_EQ(log.Count("Fetch failed for unknown reason", engine::LogLevel::Warning), 1);
}

TEST_F(Initializer, AThrottledFetchIsLoggedWithItsEndAndSettles) {
    Configure(server.Url());
    {
        // The first run fetches and caches 0.4. It ends with this block, before the services are
        // configured again.
        ServicesInitializer first;
        ASSERT_TRUE(DrainUntil([&] { return first.IsRemoteConfigActivated(); }));
    }
    Configure(server.Url(), 1h);  // the next start, within the minimum interval
    engine::LogCapture log;
    ServicesInitializer services;
    ASSERT_TRUE(DrainUntil([&] { return services.IsRemoteConfigActivated(); }));
    // Read after the sequence has settled, when the throttle end is known, and formatted here to
    // match the text in the log line.
    const std::string end = engine::FormatUtcDateTime(Remote().Info().throttledEndTime);
    EXPECT_EQ(log.Count("Fetch throttled until " + end, engine::LogLevel::Warning), 1);
    EXPECT_DOUBLE_EQ(RemoteConfigVariables::MergeBlocksTime(), 0.4) << "the cached values stay";
    // The one request is the first run's; the throttled fetch never reached the server.
    EXPECT_EQ(server.Requests(), 1);
}

TEST_F(Initializer, AFetchOvertakenByAnotherReportsPendingAndSettles) {
    server.SetMode(Mode::NeverAnswer);
    Configure(server.Url());
    engine::LogCapture log;
    ServicesInitializer services;
    // The second fetch has to start while the first is still open. Without this wait it could go
    // out before the initializer's own fetch and overtake nothing.
    ASSERT_TRUE(DrainUntil(
        [&] { return Remote().Info().lastFetchStatus == engine::FetchStatus::Pending; }));
    Remote().FetchAsync();
    ASSERT_TRUE(DrainUntil([&] { return services.IsRemoteConfigActivated(); }));
    EXPECT_EQ(log.Count("Latest Fetch call still pending."), 1);
}

TEST_F(Initializer, AfterGivingUpALateAnswerChangesNothing) {
    Configure(server.Url());
    ServicesInitializer services;
    // Waits until the request is under way, so that GiveUp falls between the question and its
    // answer.
    ASSERT_TRUE(DrainUntil(
        [&] { return Remote().Info().lastFetchStatus == engine::FetchStatus::Pending; }));
    services.GiveUp();
    EXPECT_TRUE(services.IsRemoteConfigActivated());
    ASSERT_TRUE(DrainUntil(
        [&] { return Remote().Info().lastFetchStatus == engine::FetchStatus::Success; }));
    // Gives the initializer's own reaction to the finished fetch time to run, should it still have
    // one; activation would turn the 0.1 below into 0.4.
    DrainUntil([] { return false; }, 50ms);
    EXPECT_DOUBLE_EQ(RemoteConfigVariables::MergeBlocksTime(), 0.1) << "fetched, never activated";
}

TEST_F(Initializer, AnswersAfterItIsGoneAreDropped) {
    Configure(server.Url());
    { ServicesInitializer services; }
    // Long enough for the request to go out if the queued steps still ran after the destructor.
    DrainUntil([] { return false; }, 100ms);
    EXPECT_EQ(server.Requests(), 0) << "the sequence stopped with its owner";
}

TEST_F(Initializer, MissingDependenciesSettleWithAnalyticsOff) {
    // Folders cannot be created under /proc, so the services cannot set up their data folder
    // there.
    auto settings =
        engine::ServicesSettings::FromConfig(engine::AppConfig{}, "/proc/no-such-folder/zentak");
    engine::LogCapture log;
    engine::ConfigureServices(settings);
    ServicesInitializer services;
    ASSERT_TRUE(DrainUntil([&] { return services.IsRemoteConfigActivated(); }));
    // The two flags part here: the config counts as settled so that the start can go on, while the
    // services report that they are not available.
    EXPECT_FALSE(services.IsServicesInitialized());
    EXPECT_EQ(log.Count("could not resolve the service dependencies", engine::LogLevel::Error), 1);
    engine::AnalyticsService::Default().LogEvent("after");
    EXPECT_TRUE(analytics->Calls().empty());
}

}  // namespace
