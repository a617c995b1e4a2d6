/*
 * Drives the local ad network with a simulated clock and records what it tells its listener. A
 * frame drains the main-thread queue and then updates the network, so a callback queued by one
 * update arrives a frame later. The fixture stores a consent answer beforehand, so its tests go
 * straight to loading and showing ads, while the consent test starts from empty preferences. The
 * last test reads settings from JSON and checks which values are refused. Queue and preferences
 * are shared by the whole process, so they are drained and closed when a test is done with them.
 */
#include "engine/services/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Prefs.h"
#include "tests/support/Services.h"

namespace {
using engine::AdFormat;
using engine::AdNetworkSettings;
using engine::AppConfig;
using engine::LocalAdNetwork;
using engine::MainThreadQueue;

// A network with a stored consent answer, a recorder of its callbacks and a clock.
class Network : public ::testing::Test {
protected:
    void SetUp() override {
        // Callbacks left over from an earlier test would otherwise run in this test's first frame.
        MainThreadQueue::Drain();
        engine::Prefs::Open(_data.Path());
        // With an answer stored, Initialize doesn't wait for the consent question, which would
        // hold back initialisation. The preferences must be open by now.
        engine::Prefs::SetInt(engine::kAdsConsentKey, 2);
    }
    void TearDown() override {
        // Queued callbacks hold a pointer to this fixture, so they have to leave the queue before
        // its members are destroyed.
        MainThreadQueue::Drain();
        engine::Prefs::Close();
    }
    // Configure comes before Initialize. The callbacks add plain words to one list, so a test can
    // compare the order across different kinds of callback.
    void Start(AdNetworkSettings s = {}) {
        _net.Configure(s);
        _net.Initialize({
            .onInitialized =
                [this](bool ok, const std::string&) {
                    _calls.push_back(ok ? "init" : "init failed");
                },
            .onInterstitialClosed = [this] { _calls.push_back("interstitial closed"); },
            .onRewardedCompleted = [this] { _calls.push_back("rewarded completed"); },
            .onRewardedClosed = [this] { _calls.push_back("rewarded closed"); },
        });
    }
    // One frame: the queue drains (callbacks of earlier frames), then the network moves on.
    void Frame(double dt = 0.1) {
        MainThreadQueue::Drain();
        // The clock moves only here, so a delay of many seconds costs no real time.
        _now += dt;
        _net.Update(_now);
    }
    // Rounds up to whole frames: Run(0.35) makes four, or 0.4 s. Adding 0.1 repeatedly isn't
    // exact, and Run(1.0) makes eleven because ten additions stay just below 1. Expectations need
    // a margin around the limits they test.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) Frame();
    }

    testsupport::TempFolder _data;
    LocalAdNetwork _net;
    std::vector<std::string> _calls;
    double _now = 0;
};

TEST_F(Network, LoadsAfterItsDelayAndAnswersOnALaterFrame) {
    Start({.initSeconds = 0.5f, .loadDelaySeconds = 1.0f});
    Run(0.35);
    EXPECT_FALSE(_net.IsInitialized());
    // The fifth frame brings the clock from 0.4 to 0.5 s, the moment initialisation is due. Its
    // callback is only queued here, and the next Frame delivers it.
    Frame();
    EXPECT_TRUE(_net.IsInitialized());
    EXPECT_TRUE(_calls.empty()) << "told on a later frame";
    Frame();
    // The clock stands at 0.6 s, just 0.1 s after initialisation and well short of the 1 s load
    // delay.
    EXPECT_FALSE(_net.IsReady(AdFormat::Rewarded)) << "loads only after their delay";
    Run(1.1);
    EXPECT_EQ(_calls, std::vector<std::string>{"init"});
    ASSERT_TRUE(_net.IsReady(AdFormat::Rewarded));
    ASSERT_TRUE(_net.Show(AdFormat::Rewarded));
    EXPECT_FALSE(_net.Show(AdFormat::Interstitial)) << "one full-screen ad at a time";
    EXPECT_EQ(_net.Presented()->format, AdFormat::Rewarded);
}

TEST_F(Network, ARewardedAdPaysOnlyWhenWatchedToTheEnd) {
    Start({.initSeconds = 0, .loadDelaySeconds = 0.1f, .rewardedSeconds = 2});
    Run(0.5);
    ASSERT_TRUE(_net.Show(AdFormat::Rewarded));
    Run(1.0);
    // About 1.1 s of the 2 s have run. Skipping ends the ad, so the listener hears that it closed
    // but not that it was completed.
    EXPECT_TRUE(_net.Skip());
    Frame();
    EXPECT_EQ(_calls, (std::vector<std::string>{"init", "rewarded closed"}));
    EXPECT_FALSE(_net.Presented());

    _calls.clear();
    // The ad just shown is used up; this gives the next one time to load.
    Run(0.5);
    ASSERT_TRUE(_net.Show(AdFormat::Rewarded));
    Run(1.9);
    EXPECT_TRUE(_calls.empty()) << "nothing before its length";
    // 1.9 s and 0.3 s together pass the 2 s length. The extra frame afterwards delivers callbacks
    // queued by the last update.
    Run(0.3);
    Frame();
    // The order counts: completion is reported before the close.
    EXPECT_EQ(_calls, (std::vector<std::string>{"rewarded completed", "rewarded closed"}));
    EXPECT_FALSE(_net.Skip()) << "nothing left to skip";
}

TEST_F(Network, AnInterstitialClosesOnlyAfterItsCountdown) {
    Start({.initSeconds = 0,
           .loadDelaySeconds = 0.1f,
           .interstitialSeconds = 3,
           .unattended = false});
    Run(0.5);
    ASSERT_TRUE(_net.Show(AdFormat::Interstitial));
    // About 1.1 s into a 3 s countdown, Close must refuse and leave the ad up.
    Run(1);
    EXPECT_FALSE(_net.Presented()->canClose);
    EXPECT_FALSE(_net.Close());
    // Brings the ad to about 3.2 s, past the countdown. That only permits closing: with unattended
    // off it stays up until Close is called.
    Run(2.1);
    EXPECT_TRUE(_net.Presented()->canClose);
    Run(5);
    EXPECT_TRUE(_net.Presented()) << "a player at the screen closes it";
    EXPECT_TRUE(_net.Close());
    EXPECT_EQ(_calls.back(), "init") << "the close is told on a later frame";
    Frame();
    EXPECT_EQ(_calls.back(), "interstitial closed");
}

TEST_F(Network, UnattendedTheInterstitialEndsAtItsLength) {
    // The same ad as in the test above except for unattended, which makes it end by itself once
    // its 3 s are over, with no call to Close.
    Start(
        {.initSeconds = 0, .loadDelaySeconds = 0.1f, .interstitialSeconds = 3, .unattended = true});
    Run(0.5);
    ASSERT_TRUE(_net.Show(AdFormat::Interstitial));
    Run(3.2);
    Frame();
    EXPECT_FALSE(_net.Presented());
    EXPECT_EQ(_calls.back(), "interstitial closed");
}

TEST_F(Network, FillAndFailureRatesDecideWhatLoads) {
    struct Case {
        const char* name;
        // Rates of exactly 0 and 1 leave nothing to chance, so the outcome of a row is certain.
        // The last row sets both to 1 and shows that a failure overrides a fill.
        float fill, failure;
        bool loads;
        const char* logged;  // the first miss's log line
    };
    // name, fill, failure, loads, logged
    const Case cases[] = {
        {"fills", 1, 0, true, nullptr},
        {"never fills", 0, 0, false, "had no ad to fill"},
        {"fails every load", 1, 1, false, "failed to load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _calls.clear();
        engine::LogCapture log;
        // The same network object is started again for each row while the clock runs on, so
        // Configure has to begin afresh.
        Start({.initSeconds = 0,
               .loadDelaySeconds = 0.2f,
               .fillRate = c.fill,
               .failureRate = c.failure});
        Run(30);
        EXPECT_EQ(_net.IsReady(AdFormat::Rewarded), c.loads);
        EXPECT_EQ(_net.Show(AdFormat::Rewarded), c.loads);
        if (c.logged) {
            EXPECT_TRUE(log.Count(c.logged) > 0);
            // Ten tries in 30 s, one line per format: no flood.
            EXPECT_EQ(log.Count("ad network", engine::LogLevel::Warning), 3);
        }
    }
}

TEST_F(Network, CallbacksOfAnEarlierNetworkAreDropped) {
    Start({.initSeconds = 0, .loadDelaySeconds = 0.1f, .rewardedSeconds = 0.5f});
    Run(0.5);
    ASSERT_TRUE(_net.Show(AdFormat::Rewarded));
    _calls.clear();
    // Updates directly instead of through Frame, which would drain the queue first. One second is
    // past the ad's 0.5 s, so completion and close are now both waiting.
    _net.Update(_now + 1);  // the completion is queued
    ASSERT_EQ(MainThreadQueue::Pending(), 2u);
    // Reconfiguring comes between queueing and draining: callbacks queued for the earlier setup
    // must not reach the listener any more.
    _net.Configure({});
    MainThreadQueue::Drain();
    EXPECT_TRUE(_calls.empty());
}

TEST(AdNetworkConsent, AskedOnceAndTheAnswerKept) {
    // Works without the fixture, whose stored answer would keep the question from being asked.
    testsupport::TempFolder data;
    engine::Prefs::Open(data.Path());
    {
        LocalAdNetwork net;
        net.Configure({.initSeconds = 0, .unattended = false});
        // No callback is set, so the network has to manage without a listener.
        net.Initialize({});
        // Initialisation takes 0 s here, so at this point only the unanswered question can be
        // holding it back.
        net.Update(1);
        EXPECT_TRUE(net.ConsentPending());
        EXPECT_FALSE(net.IsInitialized()) << "the network waits for the answer";
        net.AnswerConsent(true);
        net.Update(2);
        EXPECT_TRUE(net.IsInitialized());
        EXPECT_EQ(net.Consent(), engine::AdConsent::Personalised);
    }
    {
        // Shares nothing with the first network but the preferences, so the answer must have been
        // stored there.
        LocalAdNetwork net;  // the next run of the app
        net.Configure({.initSeconds = 0, .unattended = false});
        net.Initialize({});
        EXPECT_FALSE(net.ConsentPending());
        EXPECT_EQ(net.Consent(), engine::AdConsent::Personalised);
    }
    // The number matches no known answer, so it is logged as unknown and not taken for consent.
    engine::Prefs::SetInt(engine::kAdsConsentKey, 77);  // damaged: asked again
    {
        engine::LogCapture log;
        LocalAdNetwork net;
        net.Configure({.initSeconds = 0, .unattended = false});
        net.Initialize({});
        EXPECT_TRUE(net.ConsentPending());
        EXPECT_TRUE(log.Count("unknown") > 0);
    }
    engine::Prefs::DeleteKey(engine::kAdsConsentKey);
    {
        LocalAdNetwork net;  // nobody at the screen: the careful answer, not kept
        net.Configure({.initSeconds = 0, .unattended = true});
        net.Initialize({});
        EXPECT_FALSE(net.ConsentPending());
        EXPECT_EQ(net.Consent(), engine::AdConsent::NonPersonalised);
        // Nothing is stored, so a later run with a player present can still ask.
        EXPECT_FALSE(engine::Prefs::HasKey(engine::kAdsConsentKey));
    }
    engine::Prefs::Close();
    MainThreadQueue::Drain();
}

TEST(AdNetworkSettings, OutOfRangeValuesKeepTheDefaults) {
    struct Case {
        const char* name;
        const char* json;
        float delay, fill, failure;
        std::string url;
        int warnings;
    };
    // Expected defaults are taken from a default-constructed object, so the table stays right when
    // a default changes.
    const AdNetworkSettings d;
    // name, settings.json, load delay, fill, failure, privacy address, warnings
    const Case cases[] = {
        {"nothing set", "{}", d.loadDelaySeconds, d.fillRate, d.failureRate, d.privacyPolicyUrl, 0},
        {"all set",
         R"({"ads_load_delay_seconds":0.25,"ads_fill_rate":"0.5","ads_failure_rate":0.1,"privacy_policy_url":"https://a.example/p"})",
         0.25f, 0.5f, 0.1f, "https://a.example/p", 0},
        {"negative delay", R"({"ads_load_delay_seconds":-2})", d.loadDelaySeconds, d.fillRate,
         d.failureRate, d.privacyPolicyUrl, 1},
        {"fill above one", R"({"ads_fill_rate":1.5})", d.loadDelaySeconds, d.fillRate,
         d.failureRate, d.privacyPolicyUrl, 1},
        {"not numbers", R"({"ads_fill_rate":"lots","ads_failure_rate":"nan"})", d.loadDelaySeconds,
         d.fillRate, d.failureRate, d.privacyPolicyUrl, 2},
        {"address that is no web page", R"({"privacy_policy_url":"file:///etc/passwd"})",
         d.loadDelaySeconds, d.fillRate, d.failureRate, d.privacyPolicyUrl, 1},
        {"address with a space", R"({"privacy_policy_url":"https://a.example/p q"})",
         d.loadDelaySeconds, d.fillRate, d.failureRate, d.privacyPolicyUrl, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        // A number written as text is accepted ("0.5" gives 0.5), but "nan" is refused. NaN
        // compares as neither below 0 nor above 1, so a check that only looks for values outside
        // the range would let it in. Each refused value costs one warning, hence two in the row
        // with two bad rates.
        const auto s = AdNetworkSettings::FromConfig(AppConfig::FromText(c.json));
        EXPECT_FLOAT_EQ(s.loadDelaySeconds, c.delay);
        EXPECT_FLOAT_EQ(s.fillRate, c.fill);
        EXPECT_FLOAT_EQ(s.failureRate, c.failure);
        EXPECT_EQ(s.privacyPolicyUrl, c.url);
        EXPECT_EQ(log.Count("settings", engine::LogLevel::Warning), c.warnings);
    }
}

}  // namespace
