/*
 * Checks the typed remote-config accessors with nothing fetched, with a source that cannot be
 * reached, and with documents holding good, malformed or extreme values. SettleFrom rebuilds the
 * default service over a chosen source and runs defaults, fetch and activation to the end; only
 * then are the accessors read. That service is static state, so the fixture resets it after each
 * test. Readings are compared as variants, so the kind of value has to match too: an integer 5 is
 * not equal to a double 5.0.
 */
#include "game/analytics/RemoteConfigVariables.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/services/RemoteConfigService.h"
#include "tests/engine/services/LocalConfigServer.h"
#include "tests/support/Services.h"

namespace {
using namespace std::chrono_literals;
using RCV = RemoteConfigVariables;
using Reading = std::variant<double, int64_t, bool, std::string>;
using testsupport::DrainUntil;

class RemoteValues : public ::testing::Test {
protected:
    // Runs whatever earlier tests left in the main-thread queue, so that their callbacks do not
    // fire in the middle of this one.
    void SetUp() override { engine::MainThreadQueue::Drain(); }
    void TearDown() override {
        // The service is reset before the drain, so callbacks already queued are run here and not
        // left for the next test.
        engine::RemoteConfigService::ResetDefault();
        engine::MainThreadQueue::Drain();
    }

    // The default service reading `source`, with the in-app defaults installed and the
    // source fetched and activated, as the start-up does it.
    void SettleFrom(const std::string& source) {
        // Rebuilding the service for each source gives it a new start, but the cache path stays
        // the same for all calls within one test.
        engine::RemoteConfigService::ResetDefault(
            {source, _folder.Path() / "cache.json", 300ms, 0ms});
        auto& service = engine::RemoteConfigService::Default();
        bool settled = false;
        // The nesting fixes the order: defaults are in place before the fetch begins, and
        // activation starts only once the fetch has answered. The callbacks write to a local
        // variable, so this function has to wait for them.
        service.SetDefaultsAsync(RCV::Defaults(), [&] {
            // The activation result is ignored, because a source that delivers nothing must settle
            // as well.
            service.FetchAsync([&] { service.ActivateAsync([&](bool) { settled = true; }); });
        });
        // Callbacks arrive through the main-thread queue, so waiting has to drain it; a plain
        // sleep would never see settled change.
        ASSERT_TRUE(DrainUntil([&] { return settled; }));
    }

    testsupport::TempFolder _folder;
};

struct AccessorCase {
    const char* name;
    // A function instead of a stored value, so one table can be read both before and after the
    // service settles.
    std::function<Reading()> read;
    Reading inAppDefault;
};

// TestString and TestFloat read the same key, once as the text "0.9" and once as the number 0.9.
const AccessorCase kAccessors[] = {
    // accessor, what it gives with the in-app defaults
    {"TestString", [] { return Reading(RCV::TestString()); }, std::string("0.9")},
    {"TestFloat", [] { return Reading(RCV::TestFloat()); }, 0.9},
    {"IntervalInterstitialSeconds", [] { return Reading(RCV::IntervalInterstitialSeconds()); },
     180.0},
    {"NewUserDelayInterstitialMinutes",
     [] { return Reading(RCV::NewUserDelayInterstitialMinutes()); }, int64_t{5}},
    {"IsCanShowInterstitialInsteadRewarded",
     [] { return Reading(RCV::IsCanShowInterstitialInsteadRewarded()); }, false},
    {"IsNeedAskGDPR", [] { return Reading(RCV::IsNeedAskGDPR()); }, false},
    {"EmptyBlockChance", [] { return Reading(RCV::EmptyBlockChance()); }, int64_t{5}},
    {"MergeBlocksTime", [] { return Reading(RCV::MergeBlocksTime()); }, 0.1},
    {"DeltaComboTime", [] { return Reading(RCV::DeltaComboTime()); }, 2.0},
    {"FirstTimeToAskRateUs", [] { return Reading(RCV::FirstTimeToAskRateUs()); }, int64_t{10}},
    {"DeltaTimeToAskRateUs", [] { return Reading(RCV::DeltaTimeToAskRateUs()); }, int64_t{60}},
};

TEST_F(RemoteValues, InAppDefaultsAnswerBeforeAndAfterAFetchWithNoSource) {
    // With no defaults installed in the service, the accessors must still give the in-app values,
    // so code that reads them before start-up has finished gets usable numbers.
    engine::RemoteConfigService::ResetDefault();  // nothing installed yet
    for (const auto& c : kAccessors)
        EXPECT_EQ(c.read(), c.inAppDefault) << "before set-up: " << c.name;
    SettleFrom("");
    for (const auto& c : kAccessors) EXPECT_EQ(c.read(), c.inAppDefault) << "settled: " << c.name;
}

TEST_F(RemoteValues, UnreachableSourceKeepsTheInAppDefaults) {
    // A loopback port with no server expected on it, so the fetch fails without leaving the
    // machine. SettleFrom must still complete.
    SettleFrom("http://127.0.0.1:1/config.json");
    for (const auto& c : kAccessors) EXPECT_EQ(c.read(), c.inAppDefault) << c.name;
}

// The stored type is not always the type the accessor returns: merge_blocks_time is stored as the
// text "0.1" and delta_combo_time as the integer 2, yet both are read as doubles. Order matters as
// well, since rows are compared by position.
TEST(RemoteValueTable, DefaultsInTableOrderWithTheirStoredTypes) {
    struct Row {
        const char* key;
        engine::RemoteConfigDefault value;
    };
    // key, in-app default as stored
    const Row rows[] = {
        {"config_test_string", std::string("0.9")},
        {"ad_interval_interstitial_seconds", int32_t{180}},
        {"ad_delay_for_new_users_interstitial_minutes", int32_t{5}},
        {"ad_is_can_show_interstitial_instead_rewarded", false},
        {"ad_is_need_ask_gdpr", false},
        {"empty_block_chance", int32_t{5}},
        {"merge_blocks_time", std::string("0.1")},
        {"delta_combo_time", int32_t{2}},
        {"first_time_to_ask_rate_us", int32_t{10}},
        {"delta_time_to_ask_rate_us", int32_t{60}},
    };
    const auto& defaults = RCV::Defaults();
    // Equal sizes are asserted first, which keeps rows[i] within bounds in the loop.
    ASSERT_EQ(defaults.size(), std::size(rows));
    for (size_t i = 0; i < defaults.size(); ++i) {
        EXPECT_EQ(defaults[i].first, rows[i].key);
        EXPECT_EQ(defaults[i].second, rows[i].value) << rows[i].key;
    }
}

struct RemoteCase {
    const char* document;  // the remote JSON document
    std::function<Reading()> read;
    Reading expected;
};

// Three kinds of bad input end differently. NaN and infinity give the in-app default, unreadable
// text counts as 0, and a finite number outside the range moves to the nearest bound. So an
// interval of "inf" gives 180 while 1e15 gives 86400, and a chance of 150 gives 100 while -3 gives
// 0. Fractions are cut for integers: "12.7" gives 12.
TEST_F(RemoteValues, RemoteValuesAreReadAndMadeSafe) {
    const auto merge = [] { return Reading(RCV::MergeBlocksTime()); };
    const auto combo = [] { return Reading(RCV::DeltaComboTime()); };
    const auto interval = [] { return Reading(RCV::IntervalInterstitialSeconds()); };
    const auto chance = [] { return Reading(RCV::EmptyBlockChance()); };
    const auto firstAsk = [] { return Reading(RCV::FirstTimeToAskRateUs()); };
    // The integer accessors must limit a value without overflowing on the way: the text "1e30"
    // does not fit in 64 bits, yet it has to give the upper bound of 525600.
    const auto nextAsk = [] { return Reading(RCV::DeltaTimeToAskRateUs()); };
    const auto newUser = [] { return Reading(RCV::NewUserDelayInterstitialMinutes()); };
    const auto gdpr = [] { return Reading(RCV::IsNeedAskGDPR()); };
    const auto instead = [] { return Reading(RCV::IsCanShowInterstitialInsteadRewarded()); };
    // This accessor may be negative, unlike the times and the chance: -1.5 passes unchanged and
    // the bounds lie at 1e9 on both sides.
    const auto testFloat = [] { return Reading(RCV::TestFloat()); };
    const auto testString = [] { return Reading(RCV::TestString()); };
    // remote document, accessor, value it gives
    const RemoteCase cases[] = {
        {R"({"merge_blocks_time":"0.25"})", merge, 0.25},
        {R"({"merge_blocks_time":0.5})", merge, 0.5},
        {R"({"merge_blocks_time":"nan"})", merge, 0.1},  // never a merge that does not end
        {R"({"merge_blocks_time":"Infinity"})", merge, 0.1},
        {R"({"merge_blocks_time":"-1"})", merge, 0.0},
        {R"({"merge_blocks_time":"0,3"})", merge, 0.0},  // unreadable text reads as 0
        {R"({"delta_combo_time":3})", combo, 3.0},
        {R"({"delta_combo_time":"-2.5"})", combo, 0.0},
        {R"({"ad_interval_interstitial_seconds":"-5"})", interval, 0.0},
        {R"({"ad_interval_interstitial_seconds":"inf"})", interval, 180.0},
        {R"({"ad_interval_interstitial_seconds":90})", interval, 90.0},
        {R"({"empty_block_chance":20})", chance, int64_t{20}},
        {R"({"empty_block_chance":150})", chance, int64_t{100}},
        {R"({"empty_block_chance":-3})", chance, int64_t{0}},
        {R"({"empty_block_chance":"12.7"})", chance, int64_t{12}},
        {R"({"empty_block_chance":"lots"})", chance, int64_t{0}},
        {R"({"first_time_to_ask_rate_us":-5})", firstAsk, int64_t{0}},
        {R"({"first_time_to_ask_rate_us":"15"})", firstAsk, int64_t{15}},
        {R"({"delta_time_to_ask_rate_us":"soon"})", nextAsk, int64_t{0}},
        {R"({"ad_delay_for_new_users_interstitial_minutes":-1})", newUser, int64_t{0}},
        {R"({"ad_is_need_ask_gdpr":true})", gdpr, true},
        {R"({"ad_is_need_ask_gdpr":"maybe"})", gdpr, false},
        {R"({"ad_is_can_show_interstitial_instead_rewarded":"1"})", instead, true},
        {R"({"config_test_string":"-1.5"})", testFloat, -1.5},
        {R"({"config_test_string":"nan"})", testFloat, 0.9},
        {R"({"config_test_string":"abc"})", testString, std::string("abc")},
        {R"({"other_key":1})", merge, 0.1},  // no value for the key: the default
        // Upper bounds: a huge value is held to what the game can live with.
        {R"({"merge_blocks_time":1e9})", merge, 2.0},  // merging goes on
        {R"({"merge_blocks_time":"2.5"})", merge, 2.0},
        {R"({"delta_combo_time":1e12})", combo, 60.0},
        {R"({"ad_interval_interstitial_seconds":1e15})", interval, 86400.0},
        {R"({"first_time_to_ask_rate_us":9223372036854775807})", firstAsk, int64_t{525600}},
        {R"({"delta_time_to_ask_rate_us":"1e30"})", nextAsk, int64_t{525600}},
        {R"({"ad_delay_for_new_users_interstitial_minutes":4e18})", newUser, int64_t{525600}},
        {R"({"config_test_string":"1e300"})", testFloat, 1e9},
        {R"({"config_test_string":"-1e300"})", testFloat, -1e9},
    };
    const auto file = _folder.Path() / "remote.json";
    // Each document replaces the previous one in the same file, and its values must not linger.
    // The other_key case proves it: earlier documents set merge_blocks_time, yet the reading is
    // the default 0.1 again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        testsupport::WriteText(file, c.document);
        // The source here is a plain file path, whereas other tests pass a URL; the service takes
        // both.
        SettleFrom(file.string());
        EXPECT_EQ(c.read(), c.expected);
    }
}

TEST_F(RemoteValues, ServedDocumentChangesMergeTimeAndEmptyBlockChance) {
    // Declared before SettleFrom and alive until the test ends, so it can answer the fetch.
    testsupport::LocalConfigServer server;
    server.SetDocument(R"({"merge_blocks_time": "0.25", "empty_block_chance": 20})");
    SettleFrom(server.Url());
    EXPECT_DOUBLE_EQ(RCV::MergeBlocksTime(), 0.25);
    EXPECT_EQ(RCV::EmptyBlockChance(), 20);
    // The served document leaves out these two keys, so their defaults must survive beside the
    // values that were fetched.
    EXPECT_DOUBLE_EQ(RCV::DeltaComboTime(), 2.0);
    EXPECT_EQ(RCV::FirstTimeToAskRateUs(), 10);
}

}  // namespace
