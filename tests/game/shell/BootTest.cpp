/*
 * Runs the game's boot up to the main menu with working services, with unusable ones and with a
 * server that never answers, and checks what happens on which frame. Each test configures the
 * services first, then starts the world and lets frames run. A replaced analytics service goes in
 * before the world starts, while the wait limit is set on the running game logic before its first
 * further frame. Time is simulated, so results depend on the frames run and not on the speed of
 * the machine.
 */
#include "ShellTestKit.h"
#include "engine/services/Vibration.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "tests/engine/services/LocalConfigServer.h"

namespace shelltest {
namespace {

class Boot : public ShellFixture {};

TEST_F(Boot, MenuAppearsAfterRemoteSettleWithAnalyticsOneFrameBeforeAds) {
    ConfigureServices();
    // The recorded calls are static; clearing them makes front() the first call of this boot.
    engine::Vibration::ClearCalls();
    FakeAds* ads = nullptr;
    // The callback adds the fake ads while the world is being set up, and that is what fills
    // `ads`.
    StartWorld(
        1, [&] { ads = engine::World::Current()->CreateObject("Ads").AddComponent<FakeAds>(); });
    EXPECT_FALSE(engine::Log::Enabled()) << "the shipped game drops its log from the start";
    ASSERT_FALSE(engine::Vibration::Calls().empty());
    EXPECT_EQ(engine::Vibration::Calls().front().kind, engine::Vibration::Kind::Init);

    struct FrameState {
        bool settled, analytics, menu, loading, settingsButton;
    };
    std::vector<FrameState> frames;
    // The condition records a sample each time it is asked and ends the run once the menu is
    // visible. The last entry is therefore the first with the menu showing.
    ASSERT_TRUE(RunUntil([&] {
        // Services() can still be null early in the boot, hence the check before asking it.
        frames.push_back({Logic().Services() && Logic().Services()->IsRemoteConfigActivated(),
                          AnalyticsManager::Instance()->IsInitialized(), Visible("MainMenu"),
                          Visible("LoadingScreen"), Visible("SettingsButton")});
        return frames.back().menu;
    }));
    // Gives the index of the first sample that matches, or -1 if none does. The ASSERT_GE on
    // `settled` catches that -1 as well.
    const auto first = [&](auto pick) {
        for (size_t i = 0; i < frames.size(); ++i)
            if (pick(frames[i])) return static_cast<int>(i);
        return -1;
    };
    const int settled = first([](const FrameState& f) { return f.settled; });
    const int analyticsInit = first([](const FrameState& f) { return f.analytics; });
    const int menuShown = first([](const FrameState& f) { return f.menu; });
    ASSERT_GE(settled, 1) << "the boot waits a frame and the service answers on later frames";
    EXPECT_GE(analyticsInit, settled);
    ASSERT_EQ(ads->inits, 1);
    // frames[i] is the state after i frames; the ads' frame count is taken during its frame.
    EXPECT_EQ(static_cast<int>(ads->initFrame) + 1, analyticsInit + 1);
    // If analytics is first seen ready in frames[5], the ads must report frame 5, whose result is
    // frames[6], and the menu must appear in frames[6] too.
    EXPECT_EQ(menuShown, analyticsInit + 1);
    for (int i = 0; i < menuShown; ++i) {
        EXPECT_TRUE(frames[static_cast<size_t>(i)].loading) << "frame " << i;
        EXPECT_FALSE(frames[static_cast<size_t>(i)].settingsButton) << "frame " << i;
    }
    EXPECT_FALSE(frames.back().loading);
    EXPECT_FALSE(frames.back().settingsButton);
    EXPECT_EQ(Logic().CurrentGameIndex(), 0);
}

TEST_F(Boot, HeadlessRunsKeepTheirLog) {
    ConfigureServices();
    engine::Application::SetHeadless(true);
    StartWorld();
    // The headless flag is static, so it is taken back before the check and cannot carry over into
    // later tests.
    engine::Application::SetHeadless(false);
    EXPECT_TRUE(engine::Log::Enabled());
}

TEST_F(Boot, MissingServiceDependenciesStillReachTheMenuWithAnalyticsOff) {
    // Folders cannot be created under /proc, which makes resolving the dependencies fail on
    // purpose.
    engine::LogCapture log;
    auto settings =
        engine::ServicesSettings::FromConfig(engine::AppConfig{}, "/proc/no-such-folder/zentak");
    engine::ConfigureServices(settings);
    StartWorld();
    ASSERT_TRUE(BootToMenu());
    EXPECT_EQ(log.Count("could not resolve the service dependencies", engine::LogLevel::Error), 1);
    EXPECT_TRUE(analytics->Calls().empty())
        << "analytics is switched off, the session is not reported";
    EXPECT_EQ(AnalyticsManager::Instance()->SessionCount(), 1) << "the session is still counted";
    // No remote values arrived, so this is the built-in default.
    EXPECT_DOUBLE_EQ(RemoteConfigVariables::MergeBlocksTime(), 0.1);
}

TEST_F(Boot, GivesUpOnAServiceThatNeverSettlesAndGoesOnWithDefaults) {
    testsupport::LocalConfigServer server;
    server.SetMode(testsupport::LocalConfigServer::Mode::NeverAnswer);
    ConfigureServices([&](engine::RemoteConfigSettings& rc) {
        rc.source = server.Url();
        // The fetch may take 20 seconds, far longer than the 0.3 second limit set below, so it is
        // the boot's own limit that ends the wait.
        rc.fetchTimeout = std::chrono::seconds(20);
    });
    engine::LogCapture log;
    StartWorld();
    Logic().SetRemoteConfigWaitLimit(0.3f);
    ASSERT_TRUE(BootToMenu());
    EXPECT_EQ(log.Count("remote configuration did not settle"), 1);
    EXPECT_TRUE(AnalyticsManager::Instance()->IsInitialized());
    EXPECT_DOUBLE_EQ(RemoteConfigVariables::MergeBlocksTime(), 0.1);
    EXPECT_EQ(RemoteConfigVariables::EmptyBlockChance(), 5);
}

// The limit counts the frames' time (simulated here), not the wall clock: the same frame
// gives up in every run, however fast the frames go.
TEST_F(Boot, TheWaitLimitCountsFrameTime) {
    testsupport::LocalConfigServer server;
    server.SetMode(testsupport::LocalConfigServer::Mode::NeverAnswer);
    ConfigureServices([&](engine::RemoteConfigSettings& rc) {
        rc.source = server.Url();
        rc.fetchTimeout = std::chrono::seconds(20);
    });
    StartWorld();
    Logic().SetRemoteConfigWaitLimit(2.0f);
    // Checks two frames before the limit and two after it: FramesIn(2) - 2 must still be booting,
    // and four frames later the menu must be up.
    const int frames = testsupport::FramesIn(2.0f);
    Frames(frames - 2);  // no pause between frames: far less than 2 s of wall clock
    EXPECT_EQ(Logic().CurrentState(), GameLogic::State::Booting);
    Frames(4);
    EXPECT_EQ(Logic().CurrentState(), GameLogic::State::MainMenu);
}

TEST_F(Boot, AHeadlessRunLeavesSessionAndPlaytimeInTheAnalyticsFile) {
    ConfigureServices();
    engine::AnalyticsService::SetDefault(nullptr);  // the local file service
    StartWorld();
    ASSERT_TRUE(BootToMenu());
    // Just over a minute of simulated time passes the one-minute mark once, so one playtime event
    // with the value 1 is expected.
    world->Advance(61, kFrameStep);
    world->RunQuitSequence();

    // Flattens both kinds of line into plain strings. User properties leave the parameter and type
    // empty.
    struct Expected {
        std::string kind, name, parameter, type, value;
    };
    const std::vector<Expected> expected = {
        {"user_property", "session_count", "", "", "1"},
        {"event", "total_playtime", "minutes_total", "int32", "1"},
        {"user_property", "total_playtime", "", "", "1"},
        {"event", "on_app_quit", "total_playtime", "int32", "1"},
    };
    std::vector<Expected> seen;
    for (const auto& line : testsupport::ReadJsonLines(folder.Path() / "analytics.jsonl")) {
        Expected e{line["kind"], line["name"], "", "", ""};
        if (e.kind == "user_property") {
            // Left out of the comparison, so the expected list has no entry for it.
            if (e.name == "reg_day") continue;
            e.value = line["value"];
        } else {
            ASSERT_EQ(line["parameters"].size(), 1u) << line.dump();
            const auto& p = line["parameters"][0];
            e.parameter = p["name"];
            e.type = p["type"];
            // dump() turns the number 1 into 1 but would keep the quotes around a string, so a
            // value written with the wrong JSON type does not match.
            e.value = p["value"].dump();
        }
        seen.push_back(e);
    }
    // The lengths must agree before the loop indexes both lists.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].kind, expected[i].kind) << i;
        EXPECT_EQ(seen[i].name, expected[i].name) << i;
        EXPECT_EQ(seen[i].parameter, expected[i].parameter) << i;
        EXPECT_EQ(seen[i].type, expected[i].type) << i;
        EXPECT_EQ(seen[i].value, expected[i].value) << i;
    }
}

}  // namespace
}  // namespace shelltest
