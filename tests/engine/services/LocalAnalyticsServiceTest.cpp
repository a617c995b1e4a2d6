/*
 * Checks the analytics service that writes events and user properties to a local file, one JSON
 * object per line. Calls made before Start wait in a bounded queue, which Start writes out ahead
 * of anything later. The tests call the service and parse the file again, while a log capture
 * counts what it reports about itself. A replaceable clock makes the time stamps predictable, and
 * the rotation tests use it to decide the names of the files that are set aside. One test swaps
 * the process-wide default service and puts the local one back.
 */
#include "engine/services/LocalAnalyticsService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "tests/support/Services.h"

namespace {
using engine::AnalyticsParameters;
using engine::AnalyticsValue;
using engine::LocalAnalyticsService;
using nlohmann::json;
using testsupport::ReadJsonLines;
using testsupport::TempFolder;

// "2024-05-01T12:00:00.123Z"
bool IsIsoUtcMillis(const std::string& t) {
    // A "d" stands for one digit and other characters must match as they are. Only the shape is
    // checked, so a month of 99 would pass.
    const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ";
    // Has to come first: the loop uses one index for both strings.
    if (t.size() != shape.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (shape[i] == 'd' ? (t[i] < '0' || t[i] > '9') : t[i] != shape[i]) return false;
    return true;
}

// The service isn't started here, so that a test can make calls before Start or start it with
// settings of its own.
class LocalAnalytics : public ::testing::Test {
protected:
    std::filesystem::path File() const { return _folder.Path() / "analytics.jsonl"; }
    void Start() { _service.Start({File(), false}); }
    // Reads the file anew on each call while the service is still running, so a line has to be in
    // the file by the time the logging call returns.
    std::vector<json> Lines() const { return ReadJsonLines(File()); }

    // Declared before the service and so destroyed after it: the service is gone before its
    // folder.
    TempFolder _folder;
    LocalAnalyticsService _service;
};

struct TypedCase {
    AnalyticsValue value;
    const char* type;
    json expected;
};

TEST_F(LocalAnalytics, EachParameterKeepsItsTypeAndValue) {
    // value, type name on the line, value on the line
    const TypedCase cases[] = {
        {1.5, "double", 1.5},
        {int32_t{-7}, "int32", -7},
        {int64_t{1} << 40, "int64", int64_t{1} << 40},
        {true, "bool", true},
        {0.1f, "float", 0.1},  // not the widened 0.10000000149…
        {std::string("x\"y"), "string", "x\"y"},
        {std::nan(""), "double", "NaN"},
        {-std::numeric_limits<double>::infinity(), "double", "-Infinity"},
        {std::numeric_limits<float>::infinity(), "float", "Infinity"},
    };
    Start();
    // JSON has no numbers for NaN and the infinities, so they are written as strings while the
    // type still says double or float. The value 1 << 40 needs more than 32 bits and would show
    // any narrowing.
    for (const auto& c : cases) _service.LogEvent("typed", "p", c.value);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].type);
        const auto& param = lines[i]["parameters"].at(0);
        EXPECT_EQ(param["name"], "p");
        EXPECT_EQ(param["type"], cases[i].type);
        EXPECT_EQ(param["value"], cases[i].expected);
    }
}

TEST_F(LocalAnalytics, LinesCarryTimeKindNameAndParametersInInsertionOrder) {
    Start();
    _service.LogEvent("plain");
    _service.LogEvent("several",
                      AnalyticsParameters{{"zeta", 1}, {"alpha", std::string("a")}, {"mid", 2.0}});
    _service.SetUserProperty("session_count", std::string("3"));
    _service.SetUserProperty("cleared", std::nullopt);

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines)
        EXPECT_TRUE(IsIsoUtcMillis(line["time"].get<std::string>())) << line;

    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["name"], "plain");
    // An event without parameters carries an empty array, not null, so a reader can loop over it
    // without a special case.
    EXPECT_EQ(lines[0]["parameters"], json::array());

    // An array, because the keys of a JSON object have no order to rely on. The names are given
    // out of alphabetical order; sorted, they would read alpha, mid, zeta.
    const auto& params = lines[1]["parameters"];
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0]["name"], "zeta");
    EXPECT_EQ(params[1]["name"], "alpha");
    EXPECT_EQ(params[2]["name"], "mid");

    EXPECT_EQ(lines[2]["kind"], "user_property");
    EXPECT_EQ(lines[2]["name"], "session_count");
    EXPECT_EQ(lines[2]["value"], "3");
    // Clearing a property is recorded as a line of its own with a null value.
    EXPECT_TRUE(lines[3]["value"].is_null());
}

TEST_F(LocalAnalytics, EveryLineSaysWhichBuildSentIt) {
    // The identity belongs to the whole process, so it is saved here to be put back later.
    const std::string version = engine::Application::Version();
    const std::string identifier = engine::Application::Identifier();
    EXPECT_FALSE(version.empty());
    engine::Application::SetIdentity("9.8.7-probe", identifier);
    Start();
    _service.LogEvent("plain");
    _service.SetUserProperty("session_count", std::string("3"));
    // Restored before the assertions, because a failing ASSERT leaves the test at once and later
    // tests would then run under the probe version.
    engine::Application::SetIdentity(version, identifier);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_EQ(line["app_version"], "9.8.7-probe") << line;
}

TEST_F(LocalAnalytics, CallsBeforeStartAreWrittenByStartInCallOrder) {
    _service.LogEvent("first");
    _service.SetUserProperty("second", std::string("v"));
    EXPECT_EQ(_service.QueuedLines(), 2u);
    // Queueing stays in memory: the file doesn't exist until Start names it.
    EXPECT_FALSE(std::filesystem::exists(File()));

    Start();
    _service.LogEvent("third");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "first");
    EXPECT_EQ(lines[1]["name"], "second");
    EXPECT_EQ(lines[2]["name"], "third");
    EXPECT_EQ(_service.QueuedLines(), 0u);
}

TEST_F(LocalAnalytics, QueueBeforeStartIsBoundedWithOneWarning) {
    engine::LogCapture log;
    // Goes 50 calls over the limit. The events are identical, so the test fixes how many lines are
    // kept but not which ones are dropped.
    for (size_t i = 0; i < LocalAnalyticsService::kMaxQueuedLines + 50; ++i) _service.LogEvent("e");
    EXPECT_EQ(_service.QueuedLines(), LocalAnalyticsService::kMaxQueuedLines);
    // Counts every captured line: the 50 dropped calls together cause a single message.
    EXPECT_EQ(log.Lines().size(), 1u);
    Start();
    EXPECT_EQ(Lines().size(), LocalAnalyticsService::kMaxQueuedLines);
}

TEST_F(LocalAnalytics, CollectionOffDropsQueuedAndLaterCalls) {
    _service.LogEvent("queued");
    // Switching collection off also discards what is already queued, so the Start that follows has
    // nothing to write.
    _service.SetCollectionEnabled(false);
    Start();
    _service.LogEvent("later");
    _service.SetUserProperty("p", std::string("v"));
    EXPECT_TRUE(Lines().empty());

    // Collection resumes with new calls only; "queued" and "later" don't come back.
    _service.SetCollectionEnabled(true);
    _service.LogEvent("back");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0]["name"], "back");
}

TEST_F(LocalAnalytics, UnwritableFileIsLoggedOnceAndCallsGoOn) {
    // A plain file stands where the path needs a folder, so opening fails for any user. Permission
    // bits wouldn't do, as an administrator can bypass them.
    testsupport::WriteText(_folder.Path() / "plain_file", "x");
    engine::LogCapture log;
    _service.Start({_folder.Path() / "plain_file" / "analytics.jsonl", false});
    _service.LogEvent("lost");
    _service.SetUserProperty("lost", std::string("v"));
    EXPECT_EQ(log.Count("analytics", engine::LogLevel::Error), 1);
    // The total is one as well, so the two calls after the failed Start add no messages of their
    // own.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(LocalAnalytics, EchoWritesEachLineToTheLog) {
    engine::LogCapture log;
    _service.Start({File(), true});
    _service.LogEvent("echoed", "n", 3);
    // The search text has no space after the colon, so it matches only JSON written in compact
    // form.
    EXPECT_EQ(log.Count("\"name\":\"echoed\""), 1);
}

TEST(AnalyticsDefault, InstalledServiceReceivesCallsAndNullRestoresTheLocalOne) {
    auto recording = std::make_shared<engine::RecordingAnalyticsService>();
    // SetDefault hands back the service it replaces, which is the local instance as long as no
    // earlier test has left another one installed.
    auto previous = engine::AnalyticsService::SetDefault(recording);
    EXPECT_EQ(previous.get(), &LocalAnalyticsService::Instance());

    engine::AnalyticsService::Default().LogEvent("via_default", "n", int64_t{5});
    ASSERT_EQ(recording->Calls().size(), 1u);
    EXPECT_EQ(recording->Calls()[0].name, "via_default");
    // std::get throws unless the variant holds exactly an int64_t, so this checks the type as well
    // as the value.
    EXPECT_EQ(std::get<int64_t>(recording->Calls()[0].parameters.at(0).second), 5);

    // Also cleans up: the default is process-wide and would otherwise stay the recorder for later
    // tests.
    engine::AnalyticsService::SetDefault(nullptr);
    EXPECT_EQ(&engine::AnalyticsService::Default(), &LocalAnalyticsService::Instance());
}

}  // namespace

namespace {
using std::chrono::seconds;
using std::chrono::system_clock;

// 2026-01-01T00:00:00Z
system_clock::time_point NewYear() {
    return system_clock::time_point(seconds(1767225600));
}

TEST_F(LocalAnalytics, ASetClockStampsEveryLineAndAnEmptyOneGoesBackToTheWallClock) {
    system_clock::time_point now = NewYear() + seconds(75);
    // Captures by reference, so the test moves the service's time by changing its own variable.
    // The 75 seconds appear as 00:01:15, and ten more as 00:01:25.
    _service.SetClock([&] { return now; });
    _service.LogEvent("queued");  // before Start: keeps the time of the call
    now += seconds(10);
    Start();
    _service.LogEvent("later");
    _service.SetClock({});
    _service.LogEvent("wall");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["time"], "2026-01-01T00:01:15.000Z");
    EXPECT_EQ(lines[1]["time"], "2026-01-01T00:01:25.000Z");
    // Comparing text works here because the stamps have a fixed width with the largest unit first.
    // It counts on the machine's clock being later than the simulated time.
    EXPECT_GT(lines[2]["time"].get<std::string>(), "2026-01-01T00:01:25.000Z");
}

struct RotationCase {
    const char* label;
    int lines;  // lines of about 140 bytes written one simulated second apart
    // 0 means no limit, so the file is never set aside.
    uintmax_t maxBytes;
    // How many set-aside files may remain; with 0 a full file isn't kept at all.
    int kept;
    size_t rotatedLeft;  // set-aside files afterwards
};

class LocalAnalyticsRotation : public LocalAnalytics,
                               public ::testing::WithParamInterface<RotationCase> {};

TEST_P(LocalAnalyticsRotation, FullFilesAreSetAsideByTimeAndOnlyTheNewestAreKept) {
    const RotationCase c = GetParam();
    system_clock::time_point now = NewYear();
    _service.SetClock([&] { return now; });
    _service.Start({File(), false, c.maxBytes, c.kept});
    for (int i = 0; i < c.lines; ++i) {
        _service.LogEvent("tick", "i", int32_t{i});
        // One second per line gives files set aside at different moments different time stamps in
        // their names.
        now += seconds(1);
    }
    const auto files = LocalAnalyticsService::LogFiles(File());
    ASSERT_FALSE(files.empty());
    // LogFiles lists the oldest first and the current file last, which is why one is subtracted
    // below to count the set-aside files.
    EXPECT_EQ(files.back(), File());
    EXPECT_EQ(files.size() - 1, c.rotatedLeft) << c.label;
    // Across the kept files the lines run on in order, each file within the limit.
    int expected = -1;
    // The first line may hold any number, since older files can be gone. From then on each number
    // must be one more than the last, also from one file to the next.
    for (const auto& f : files) {
        if (c.maxBytes > 0) {
            EXPECT_LE(std::filesystem::file_size(f), c.maxBytes) << f;
        }
        for (const auto& line : ReadJsonLines(f)) {
            const int i = line["parameters"][0]["value"];
            if (expected >= 0) {
                EXPECT_EQ(i, expected) << f;
            }
            expected = i + 1;
        }
    }
    EXPECT_EQ(expected, c.lines) << "the newest line is in the current file";
}

// At about 140 bytes a line, 2000 bytes hold 14 lines, so 30 lines fill two files and leave two
// lines in the current one. At 1000 bytes seven fit: 60 lines fill about eight files, of which the
// two newest remain.
INSTANTIATE_TEST_SUITE_P(Sizes, LocalAnalyticsRotation,
                         ::testing::Values(RotationCase{"never", 40, 0, 3, 0},
                                           RotationCase{"fits in one file", 5, 100000, 3, 0},
                                           RotationCase{"two set aside", 30, 2000, 5, 2},
                                           RotationCase{"bounded", 60, 1000, 2, 2},
                                           RotationCase{"none kept", 30, 1000, 0, 0}),
                         [](const auto& param) {
                             std::string name = param.param.label;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the spaces of the labels are replaced.
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST_F(LocalAnalytics, RotationsWithinOneSecondGetNumbersAndStayInOrder) {
    // The clock stands still, so files set aside would get the same name if nothing but the time
    // told them apart.
    _service.SetClock([] { return NewYear() + seconds(3600); });
    // 300 bytes hold about two lines, so twelve events fill several files. That stays below the
    // ten allowed, nothing is deleted, and the count below can start at 0.
    _service.Start({File(), false, 300, 10});
    for (int i = 0; i < 12; ++i) _service.LogEvent("same_second", "i", int32_t{i});
    const auto files = LocalAnalyticsService::LogFiles(File());
    ASSERT_GE(files.size(), 4u);
    // The first file of a second has no number and the next has -1. Sorting the names as text
    // would swap them, because "-" comes before ".".
    EXPECT_EQ(files[0].filename(), "analytics-2026-01-01T010000Z.jsonl");
    EXPECT_EQ(files[1].filename(), "analytics-2026-01-01T010000Z-1.jsonl");
    int expected = 0;
    for (const auto& f : files)
        for (const auto& line : ReadJsonLines(f))
            EXPECT_EQ(line["parameters"][0]["value"], expected++);
    EXPECT_EQ(expected, 12);
}

TEST_F(LocalAnalytics, LogFilesIgnoreOtherFilesAndNumbersSortAsNumbers) {
    const auto folder = _folder.Path();
    // Written out of order on purpose. As text, -10 would sort before -2. The names without a
    // time, with a suffix that is no number or with another extension must be left out.
    for (const char* name :
         {"analytics-2026-01-02T000000Z.jsonl", "analytics-2026-01-01T000000Z-10.jsonl",
          "analytics-2026-01-01T000000Z-2.jsonl", "analytics-2026-01-01T000000Z.jsonl",
          "analytics-notes.jsonl", "analytics-2026-01-01T000000Z-x.jsonl", "other.jsonl",
          "analytics-2026-01-01T000000Z.txt"})
        testsupport::WriteText(folder / name, "{}\n");
    std::vector<std::string> names;
    for (const auto& f : LocalAnalyticsService::LogFiles(File()))
        names.push_back(f.filename().string());
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "analytics-2026-01-01T000000Z.jsonl", "analytics-2026-01-01T000000Z-2.jsonl",
                  "analytics-2026-01-01T000000Z-10.jsonl", "analytics-2026-01-02T000000Z.jsonl"}))
        << "no current file yet";
}
}  // namespace
