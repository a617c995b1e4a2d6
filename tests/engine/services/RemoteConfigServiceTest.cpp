/*
 * Takes the remote configuration service through defaults, fetch, activation and restart, with a
 * local server or a file in a temporary folder as its source. Callbacks arrive through the
 * main-thread queue, so a step is a call followed by draining until its callback has run. Fetched
 * values count only once they are activated, and a fetch followed by activation leaves a cache
 * file behind. A second service built on the same folder starts from that cache, which is how a
 * restart is played; the tests on failures, throttling and damaged caches rest on it.
 */
#include "engine/services/RemoteConfigService.h"
#include "engine/services/RemoteConfigText.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/services/LocalConfigServer.h"
#include "tests/support/Services.h"

namespace {
using namespace std::chrono_literals;
using engine::FetchFailureReason;
using engine::FetchStatus;
using engine::RemoteConfigService;
using engine::RemoteConfigSettings;
using engine::RemoteValueSource;
using testsupport::DrainUntil;
using testsupport::LocalConfigServer;
using Mode = LocalConfigServer::Mode;

// One default is a text and one a number. Reading the text with DoubleValue() shows that
// conversion happens when a value is read.
const engine::RemoteConfigDefaults kDefaults = {
    {"merge_blocks_time", std::string("0.1")},
    {"empty_block_chance", int32_t{5}},
};
// The timeout of every service built through Settings(). The tests of a silent server have to wait
// it out, so it is kept short.
constexpr auto kTimeout = 300ms;

// Gives each test its own folder and server, along with helpers that turn the asynchronous calls
// into blocking ones.
class RemoteConfigFetch : public ::testing::Test {
protected:
    void SetUp() override { engine::MainThreadQueue::Drain(); }
    // Runs before _folder and _server are destroyed, so leftover work in the queue still finds
    // both.
    void TearDown() override { engine::MainThreadQueue::Drain(); }

    // Services built in one test share a cache file, so a later one starts from what an earlier
    // one left. The default interval of zero keeps repeated fetches from being throttled.
    RemoteConfigSettings Settings(std::string source,
                                  std::chrono::milliseconds interval = 0ms) const {
        return {std::move(source), CacheFile(), kTimeout, interval};
    }
    std::filesystem::path CacheFile() const { return _folder.Path() / "remote_config_cache.json"; }
    std::filesystem::path DocumentFile() const { return _folder.Path() / "remote.json"; }

    static void InstallDefaults(RemoteConfigService& service) {
        bool done = false;
        service.SetDefaultsAsync(kDefaults, [&] { done = true; });
        ASSERT_TRUE(DrainUntil([&] { return done; }));
    }
    // Fetches and reports whether it settled within the timeout (with room for a slow machine).
    static bool Fetch(RemoteConfigService& service) {
        bool done = false;
        service.FetchAsync([&] { done = true; });
        // The limit comes to 2300 ms, far below the 30 seconds for which NeverAnswer holds a
        // request, so only the service's own timeout can settle such a fetch in time.
        return DrainUntil([&] { return done; }, kTimeout + 2000ms);
    }
    static bool Activate(RemoteConfigService& service) {
        // Left empty until the callback runs, which tells a missing answer from an answer of
        // false.
        std::optional<bool> activated;
        service.ActivateAsync([&](bool a) { activated = a; });
        EXPECT_TRUE(DrainUntil([&] { return activated.has_value(); }));
        return activated.value_or(false);
    }
    // A successful fetch and activation of `document` from `source`, leaving the cache behind.
    void PrimeCache(const std::string& source, const std::string& document) {
        _server.SetDocument(document);
        testsupport::WriteText(DocumentFile(), document);
        RemoteConfigService service(Settings(source));
        ASSERT_TRUE(Fetch(service));
        ASSERT_EQ(service.Info().lastFetchStatus, FetchStatus::Success);
        ASSERT_TRUE(Activate(service));
    }

    testsupport::TempFolder _folder;
    LocalConfigServer _server;
};

TEST_F(RemoteConfigFetch, NoSourceSettlesOnTheNextDrainAndTheDefaultsStand) {
    engine::LogCapture log;
    RemoteConfigService service(Settings(""));
    InstallDefaults(service);

    bool done = false;
    service.FetchAsync([&] { done = true; });
    EXPECT_FALSE(done);  // never inside the call
    // The status turns to Pending inside the call, although the callback has to wait for a drain.
    EXPECT_EQ(service.Info().lastFetchStatus, FetchStatus::Pending);
    engine::MainThreadQueue::Drain();
    ASSERT_TRUE(done);
    EXPECT_EQ(service.Info().lastFetchStatus, FetchStatus::Success);

    // With no source the fetch counts as a success but brings no document, so there is nothing to
    // activate and no cache is written.
    EXPECT_FALSE(Activate(service));
    EXPECT_EQ(service.GetValue("merge_blocks_time").Source(), RemoteValueSource::Default);
    EXPECT_DOUBLE_EQ(service.GetValue("merge_blocks_time").DoubleValue(), 0.1);
    EXPECT_EQ(service.GetValue("empty_block_chance").LongValue(), 5);
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RemoteConfigFetch, ServedDocumentTakesEffectOnActivation) {
    _server.SetDocument(
        R"({"merge_blocks_time": "0.25", "empty_block_chance": 20, "extra": true})");
    RemoteConfigService service(Settings(_server.Url()));
    InstallDefaults(service);

    ASSERT_TRUE(Fetch(service));
    EXPECT_EQ(service.Info().lastFetchStatus, FetchStatus::Success);
    // Fetched is not yet in force.
    EXPECT_DOUBLE_EQ(service.GetValue("merge_blocks_time").DoubleValue(), 0.1);

    EXPECT_TRUE(Activate(service));
    const auto merge = service.GetValue("merge_blocks_time");
    EXPECT_EQ(merge.Source(), RemoteValueSource::Remote);
    EXPECT_DOUBLE_EQ(merge.DoubleValue(), 0.25);
    EXPECT_EQ(service.GetValue("empty_block_chance").LongValue(), 20);
    EXPECT_TRUE(service.GetValue("extra").BooleanValue());
    // A key found neither in the document nor in the defaults reports Static.
    EXPECT_EQ(service.GetValue("unknown").Source(), RemoteValueSource::Static);
    EXPECT_FALSE(Activate(service));  // nothing new since
    EXPECT_TRUE(std::filesystem::exists(CacheFile()));
}

// A plain path instead of a URL makes the service read a file. The text "12" replaces a numeric
// default and is still read as a number.
TEST_F(RemoteConfigFetch, LocalFileIsASourceToo) {
    testsupport::WriteText(DocumentFile(), R"({"empty_block_chance": "12"})");
    RemoteConfigService service(Settings(DocumentFile().string()));
    InstallDefaults(service);
    ASSERT_TRUE(Fetch(service));
    ASSERT_TRUE(Activate(service));
    EXPECT_EQ(service.GetValue("empty_block_chance").LongValue(), 12);
    EXPECT_DOUBLE_EQ(service.GetValue("merge_blocks_time").DoubleValue(),
                     0.1);  // not in the document
}

// One way for a fetch to fail, along with the text that its log line has to contain.
struct FailureCase {
    const char* name;
    Mode mode;
    bool fileSource;      // the missing-file case reads a file that is gone
    const char* because;  // part of the one log line
};

// Pairs each failure with a flag that says whether an earlier successful run left a cache.
class RemoteConfigFailure : public RemoteConfigFetch,
                            public ::testing::WithParamInterface<std::tuple<FailureCase, bool>> {};

TEST_P(RemoteConfigFailure, SettlesWithinTheTimeoutOnCachedOrDefaultValuesWithOneLogLine) {
    const auto& [c, withCache] = GetParam();
    const std::string source = c.fileSource ? DocumentFile().string() : _server.Url();
    // Priming needs a working source, so it comes before the server is told to misbehave and
    // before the file is removed.
    if (withCache) PrimeCache(source, R"({"merge_blocks_time": "0.3"})");
    _server.SetMode(c.mode);
    // For the file source this is the failure itself; the URL cases do not read the file.
    std::filesystem::remove(DocumentFile());

    RemoteConfigService service(Settings(source));
    InstallDefaults(service);
    // Starts after the service is built and its defaults are set, so the single line counted below
    // belongs to the fetch.
    engine::LogCapture log;
    ASSERT_TRUE(Fetch(service)) << "did not settle within the timeout";

    EXPECT_EQ(service.Info().lastFetchStatus, FetchStatus::Failure);
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find(c.because), std::string::npos) << log.Lines()[0].text;

    EXPECT_FALSE(Activate(service));
    const auto merge = service.GetValue("merge_blocks_time");
    // A failed fetch leaves the values in force alone: 0.3 if the cache was primed, otherwise the
    // default of 0.1.
    EXPECT_DOUBLE_EQ(merge.DoubleValue(), withCache ? 0.3 : 0.1);
    EXPECT_EQ(merge.Source(), withCache ? RemoteValueSource::Remote : RemoteValueSource::Default);
    // The cached document does not hold this key, so the default stands with or without a cache.
    EXPECT_EQ(service.GetValue("empty_block_chance").LongValue(), 5);
}

const FailureCase kFailures[] = {
    // name, server behaviour, file source, reason in the log line
    {"NeverAnswers", Mode::NeverAnswer, false, "timed out"},
    {"Status500", Mode::Status500, false, "HTTP status 500"},
    {"MalformedJson", Mode::Malformed, false, "malformed JSON"},
    {"MissingFile", Mode::Serve, true, "no such file"},
};

// Four failures, each without and with a cache, make eight tests with names such as
// Status500_Cached.
INSTANTIATE_TEST_SUITE_P(Sources, RemoteConfigFailure,
                         ::testing::Combine(::testing::ValuesIn(kFailures), ::testing::Bool()),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) ? "_Cached" : "_NoCache");
                         });

TEST_F(RemoteConfigFetch, UnreachablePortFailsQuickly) {
    // Nothing is expected to listen on port 1, so the connection is refused and no timeout has to
    // run out.
    RemoteConfigService service(Settings("http://127.0.0.1:1/config.json"));
    engine::LogCapture log;
    ASSERT_TRUE(Fetch(service));
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_EQ(log.Lines().size(), 1u);
}

// A throttled fetch still runs its callback, and reports Failure with the reason Throttled.
TEST_F(RemoteConfigFetch, MinimumIntervalThrottlesAlsoAfterARestart) {
    _server.SetDocument(R"({"merge_blocks_time": "0.4"})");
    {
        // Ten seconds are far more than the test takes, so the fetches after the first fall within
        // the interval.
        RemoteConfigService service(Settings(_server.Url(), 10s));
        ASSERT_TRUE(Fetch(service));
        ASSERT_TRUE(Activate(service));
        const auto fetchedAt = service.Info().fetchTime;

        ASSERT_TRUE(Fetch(service));
        EXPECT_EQ(service.Info().lastFetchStatus, FetchStatus::Failure);
        EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
        // The interval counts from the successful fetch; the refused one does not push the end
        // further out.
        EXPECT_EQ(service.Info().throttledEndTime, fetchedAt + 10s);
    }
    // The new service knows the moment of the last fetch only from the cache file, and is
    // throttled by it just the same.
    RemoteConfigService restarted(Settings(_server.Url(), 10s));
    EXPECT_DOUBLE_EQ(restarted.GetValue("merge_blocks_time").DoubleValue(),
                     0.4);  // cached, in force
    ASSERT_TRUE(Fetch(restarted));
    EXPECT_EQ(restarted.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    // The two throttled fetches never reached the server.
    EXPECT_EQ(_server.Requests(), 1);
}

// The second fetch begins before the first one's callback runs, so that callback already finds the
// status Pending again. Both go to the server; they are not merged into one request.
TEST_F(RemoteConfigFetch, FetchCalledDuringAFetchWaitsAndTheFirstReportsPending) {
    _server.SetDocument(R"({"empty_block_chance": 7})");
    RemoteConfigService service(Settings(_server.Url()));
    std::vector<FetchStatus> seen;
    service.FetchAsync([&] { seen.push_back(service.Info().lastFetchStatus); });
    service.FetchAsync([&] { seen.push_back(service.Info().lastFetchStatus); });
    ASSERT_TRUE(DrainUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0], FetchStatus::Pending);
    EXPECT_EQ(seen[1], FetchStatus::Success);
    EXPECT_EQ(_server.Requests(), 2);
}

// The callbacks refer to locals of the caller, so a service that is gone must not run them.
TEST_F(RemoteConfigFetch, DestroyedServiceDropsItsPendingContinuations) {
    _server.SetMode(Mode::NeverAnswer);
    bool fetched = false;
    bool activated = false;
    {
        RemoteConfigService service(Settings(_server.Url()));
        service.FetchAsync([&] { fetched = true; });
        // No drain happens before the block ends, so this continuation is still waiting when the
        // service is destroyed.
        service.ActivateAsync([&](bool) { activated = true; });
    }
    // Several drains, so that a continuation which queued itself again would still be noticed.
    for (int i = 0; i < 3; ++i) engine::MainThreadQueue::Drain();
    EXPECT_FALSE(fetched);
    EXPECT_FALSE(activated);
}

struct CacheCase {
    const char* name;
    const char* cacheText;
    int warnings;
};

// A cache of another source is a normal thing after a change of settings and is passed over
// silently, while a damaged one gives one warning. In each case the default of 0.1 stands instead
// of the cached 9.
TEST_F(RemoteConfigFetch, CacheOfAnotherSourceOrDamagedIsNotUsed) {
    // name, cache file contents, warnings expected
    const CacheCase cases[] = {
        {"other source",
         R"({"source":"http://elsewhere/c.json","values":{"merge_blocks_time":"9"}})", 0},
        {"not JSON", "{\"source\":", 1},
        {"values not text", R"({"source":"SRC","values":{"merge_blocks_time":9}})", 1},
    };
    const std::string source = _server.Url();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.cacheText;
        // The server's port is known only at run time, so it is filled in here. With the right
        // source in place, only the wrong type of the value can cause the refusal.
        if (auto at = text.find("SRC"); at != std::string::npos) text.replace(at, 3, source);
        testsupport::WriteText(CacheFile(), text);
        engine::LogCapture log;
        RemoteConfigService service(Settings(source));
        InstallDefaults(service);
        EXPECT_DOUBLE_EQ(service.GetValue("merge_blocks_time").DoubleValue(), 0.1);
        EXPECT_EQ(log.Count("cache", engine::LogLevel::Warning), c.warnings);
    }
}

// A fetch moment no clock can hold (an edited cache) is forgotten: the cached values stay
// in force and the next fetch goes ahead instead of being throttled for ever (or
// overflowing the time conversion).
TEST_F(RemoteConfigFetch, CachedFetchMomentOutOfRangeIsForgotten) {
    // Written as JSON numbers of milliseconds: far too large, far below zero, beyond a signed
    // 64-bit integer, just negative, and in floating-point form.
    const char* moments[] = {"9000000000000000000",
                             "-9000000000000000000",
                             "18446744073709551615",
                             "253402300800000",
                             "-1",
                             "1.5e300"};
    const std::string source = _server.Url();
    // The server has 0.3 and the cache 0.4, so the 0.4 read before the fetch must come from the
    // cache.
    _server.SetDocument(R"({"merge_blocks_time": "0.3"})");
    for (const char* at : moments) {
        SCOPED_TRACE(at);
        std::string text = R"({"source":")";
        text += source;
        text += R"(","fetched_at_unix_ms":)";
        text += at;
        text += R"(,"values":{"merge_blocks_time":"0.4"}})";
        testsupport::WriteText(CacheFile(), text);
        // With an hour as the interval, a moment taken as recent or as lying in the future would
        // throttle the fetch below.
        RemoteConfigService service(Settings(source, 3600s));
        EXPECT_DOUBLE_EQ(service.GetValue("merge_blocks_time").DoubleValue(), 0.4);
        ASSERT_TRUE(Fetch(service));
        EXPECT_EQ(service.Info().lastFetchStatus, FetchStatus::Success);
    }
}

// The reader of the cache on its own: bounded, and never fooled by a bad moment.
TEST(RemoteConfigCacheText, OutsideTextIsBounded) {
    // Builds a well-formed cache of 300 values, k0 to k299, which has to be refused for its size
    // alone.
    std::string many = R"({"source":"s","values":{)";
    for (int i = 0; i < 300; ++i) {
        if (i) many += ',';
        many += "\"k";
        many += std::to_string(i);
        many += "\":\"1\"";
    }
    many += "}}";
    struct Case {
        std::string text;
        // The number of values read, or nullopt when the text is refused as a whole. A bad fetch
        // moment does not lead to refusal: the rows with an impossible moment, or with "soon",
        // keep their values.
        std::optional<size_t> values;
    };
    const Case cases[] = {
        // cache text                                                          values
        {R"({"source":"s","fetched_at_unix_ms":9e18,"values":{"a":"1"}})", 1},
        {R"({"source":"s","fetched_at_unix_ms":-9223372036854775808,"values":{}})", 0},
        // found by fuzzing: year 2340 overflowed the clock's nanoseconds
        {R"({"source":"file:///tmp/remte.json","fetched_at_unix_ms":11700000000000,"values":{"merge_blrge_blocks_time":"0.1"}})",
         1},
        {R"({"source":"s","fetched_at_unix_ms":"soon","values":{"a":"1","b":"2"}})", 2},
        {many, std::nullopt},  // more values than a cache ever holds
        {R"({"source":1,"values":{}})", std::nullopt},
        {"[]", std::nullopt},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters, so the long text does not flood the message of a failing case.
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(engine::ReadRemoteConfigCacheText(c.text), c.values);
    }
}

// The object, the list and the null are left out while the number beside them still takes effect.
// One line covers all the skipped entries, and the key "list" has to appear in it.
TEST_F(RemoteConfigFetch, EntriesThatAreNotPlainValuesAreSkippedWithOneWarning) {
    _server.SetDocument(
        R"({"empty_block_chance": 9, "nested": {"a": 1}, "list": [1], "nothing": null})");
    RemoteConfigService service(Settings(_server.Url()));
    engine::LogCapture log;
    ASSERT_TRUE(Fetch(service));
    ASSERT_TRUE(Activate(service));
    EXPECT_EQ(service.GetValue("empty_block_chance").LongValue(), 9);
    EXPECT_EQ(service.GetValue("nested").Source(), RemoteValueSource::Static);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("list"), std::string::npos);
}

}  // namespace

namespace {
// A document of more values (or longer texts) than a configuration holds keeps what fits,
// with one warning, and the cache it leaves behind still loads at the next start.
TEST_F(RemoteConfigFetch, OversizedDocumentIsBoundedAndItsCacheStillLoads) {
    std::string document = "{";
    for (int i = 0; i < 400; ++i) {
        document += "\"key";
        // Starting at 1000 gives all names four digits, so key1000 comes first among them in
        // document order and in sorted order alike, and is among those kept.
        document += std::to_string(1000 + i);
        document += "\":1,";
    }
    document += "\"long\":\"";
    // A single text over the length limit; its entry is dropped whole and not cut short, so the
    // key reports Static further down.
    document += std::string(5000, 'x');
    document += "\",\"merge_blocks_time\":\"0.3\"}";
    _server.SetDocument(document);
    {
        RemoteConfigService service(Settings(_server.Url()));
        engine::LogCapture log;
        ASSERT_TRUE(Fetch(service));
        ASSERT_TRUE(Activate(service));
        EXPECT_EQ(log.Count("beyond the limits", engine::LogLevel::Warning), 1);
        EXPECT_EQ(service.GetValue("key1000").LongValue(), 1);
        EXPECT_EQ(service.GetValue("long").Source(), RemoteValueSource::Static);
    }
    // Created before the service, because the cache is read while the service is being built.
    engine::LogCapture log;
    // No fetch follows, so the value below can only come from the cache that the first service
    // left.
    RemoteConfigService restarted(Settings(_server.Url(), 3600s));
    EXPECT_EQ(log.Count("cache", engine::LogLevel::Warning), 0);
    EXPECT_EQ(restarted.GetValue("key1000").LongValue(), 1);
}
}  // namespace

namespace {

// Under a simulated clock (headless runs) a fetch settles at a moment fixed by that clock:
// an answer on the first drain after the ask however long the worker took, a source that
// never answers once the timeout has passed on the clock (not on the wall clock).
TEST_F(RemoteConfigFetch, SimulatedClockFixesWhenAFetchSettles) {
    const double timeoutSeconds = std::chrono::duration<double>(kTimeout).count();
    struct Case {
        const char* name;
        Mode mode;
        bool fromFile;
        FetchStatus status;
        // The status and the simulated time are both checked, so an answer that is right but comes
        // on a later frame fails too.
        double settlesAt;  // simulated s after the ask; 0: the first drain
    };
    const Case cases[] = {
        {"file", Mode::Serve, true, FetchStatus::Success, 0},
        {"url", Mode::Serve, false, FetchStatus::Success, 0},
        {"server error", Mode::Status500, false, FetchStatus::Failure, 0},
        {"never answers", Mode::NeverAnswer, false, FetchStatus::Failure, timeoutSeconds},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        const std::string document = R"({"empty_block_chance": 40})";
        testsupport::WriteText(DocumentFile(), document);
        _server.SetDocument(document);
        _server.SetMode(c.mode);
        // Without this the next case would start with the values of the one before, and would not
        // show that its own fetch delivered them.
        std::filesystem::remove(CacheFile());
        RemoteConfigService service(Settings(c.fromFile ? DocumentFile().string() : _server.Url()));
        // Starting away from zero shows that the timeout counts from the ask and not from the
        // start of the clock.
        double now = 3.0;
        // The clock reads `now` by reference, so simulated time moves only when the loop below
        // adds to it.
        service.SetSimulatedClock([&now] { return now; });
        InstallDefaults(service);

        bool done = false;
        service.FetchAsync([&] { done = true; });
        const double asked = now;
        engine::MainThreadQueue::Drain();  // waits here for the worker, in real time
        // The bound of ten timeouts, 3 simulated seconds, ends the loop if the fetch never
        // settles, and the assertion after it then reports the case.
        while (!done && now < asked + 10 * timeoutSeconds) {
            // Steps of one frame at 60 per second; the timeout of 0.3 s is reached after about 18
            // of them.
            now += 1.0 / 60.0;
            engine::MainThreadQueue::Drain();
        }
        ASSERT_TRUE(done) << c.name;
        EXPECT_EQ(service.Info().lastFetchStatus, c.status) << c.name;
        // Time moves in whole frames, so settling may be seen up to one frame after the timeout;
        // the 1e-9 allows for rounding in the repeated additions.
        EXPECT_NEAR(now - asked, c.settlesAt, 1.0 / 60.0 + 1e-9) << c.name;
        if (c.status == FetchStatus::Success) {
            EXPECT_TRUE(Activate(service)) << c.name;
            EXPECT_EQ(service.GetValue("empty_block_chance").LongValue(), 40) << c.name;
        }
    }
}

// The minimum interval runs on the wall clock, so under a simulated clock every run
// fetches, whatever an earlier run left in the cache.
TEST_F(RemoteConfigFetch, SimulatedClockFetchesEvenWithinTheMinimumInterval) {
    // The cache now holds 7 with a fresh fetch moment, and the file is then changed to 8, so the
    // value read at the end tells whether a fetch took place.
    PrimeCache(DocumentFile().string(), R"({"empty_block_chance": 7})");
    testsupport::WriteText(DocumentFile(), R"({"empty_block_chance": 8})");
    // The wall-clock run has to come first: it is throttled and leaves the cache at 7. After the
    // simulated run the cache would hold 8, and the two could no longer be told apart.
    for (const bool simulated : {false, true}) {
        RemoteConfigService service(Settings(DocumentFile().string(), std::chrono::hours(1)));
        if (simulated) service.SetSimulatedClock([] { return 0.0; });
        InstallDefaults(service);
        ASSERT_TRUE(Fetch(service));
        EXPECT_EQ(service.Info().lastFetchStatus,
                  simulated ? FetchStatus::Success : FetchStatus::Failure);
        // The answer is not checked because it differs between the two runs; the value below shows
        // the effect.
        Activate(service);
        EXPECT_EQ(service.GetValue("empty_block_chance").LongValue(), simulated ? 8 : 7);
    }
}

}  // namespace
