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
    const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (t.size() != shape.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (shape[i] == 'd' ? (t[i] < '0' || t[i] > '9') : t[i] != shape[i]) return false;
    return true;
}

class LocalAnalytics : public ::testing::Test {
protected:
    std::filesystem::path File() const { return _folder.Path() / "analytics.jsonl"; }
    void Start() { _service.Start({File(), false}); }
    std::vector<json> Lines() const { return ReadJsonLines(File()); }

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
    EXPECT_EQ(lines[0]["parameters"], json::array());

    const auto& params = lines[1]["parameters"];
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0]["name"], "zeta");
    EXPECT_EQ(params[1]["name"], "alpha");
    EXPECT_EQ(params[2]["name"], "mid");

    EXPECT_EQ(lines[2]["kind"], "user_property");
    EXPECT_EQ(lines[2]["name"], "session_count");
    EXPECT_EQ(lines[2]["value"], "3");
    EXPECT_TRUE(lines[3]["value"].is_null());
}

TEST_F(LocalAnalytics, EveryLineSaysWhichBuildSentIt) {
    const std::string version = engine::Application::Version();
    const std::string identifier = engine::Application::Identifier();
    EXPECT_FALSE(version.empty());
    engine::Application::SetIdentity("9.8.7-probe", identifier);
    Start();
    _service.LogEvent("plain");
    _service.SetUserProperty("session_count", std::string("3"));
    engine::Application::SetIdentity(version, identifier);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_EQ(line["app_version"], "9.8.7-probe") << line;
}

TEST_F(LocalAnalytics, CallsBeforeStartAreWrittenByStartInCallOrder) {
    _service.LogEvent("first");
    _service.SetUserProperty("second", std::string("v"));
    EXPECT_EQ(_service.QueuedLines(), 2u);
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
    for (size_t i = 0; i < LocalAnalyticsService::kMaxQueuedLines + 50; ++i) _service.LogEvent("e");
    EXPECT_EQ(_service.QueuedLines(), LocalAnalyticsService::kMaxQueuedLines);
    EXPECT_EQ(log.Lines().size(), 1u);
    Start();
    EXPECT_EQ(Lines().size(), LocalAnalyticsService::kMaxQueuedLines);
}

TEST_F(LocalAnalytics, CollectionOffDropsQueuedAndLaterCalls) {
    _service.LogEvent("queued");
    _service.SetCollectionEnabled(false);
    Start();
    _service.LogEvent("later");
    _service.SetUserProperty("p", std::string("v"));
    EXPECT_TRUE(Lines().empty());

    _service.SetCollectionEnabled(true);
    _service.LogEvent("back");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0]["name"], "back");
}

TEST_F(LocalAnalytics, UnwritableFileIsLoggedOnceAndCallsGoOn) {
    testsupport::WriteText(_folder.Path() / "plain_file", "x");
    engine::LogCapture log;
    _service.Start({_folder.Path() / "plain_file" / "analytics.jsonl", false});
    _service.LogEvent("lost");
    _service.SetUserProperty("lost", std::string("v"));
    EXPECT_EQ(log.Count("analytics", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(LocalAnalytics, EchoWritesEachLineToTheLog) {
    engine::LogCapture log;
    _service.Start({File(), true});
    _service.LogEvent("echoed", "n", 3);
    EXPECT_EQ(log.Count("\"name\":\"echoed\""), 1);
}

TEST(AnalyticsDefault, InstalledServiceReceivesCallsAndNullRestoresTheLocalOne) {
    auto recording = std::make_shared<engine::RecordingAnalyticsService>();
    auto previous = engine::AnalyticsService::SetDefault(recording);
    EXPECT_EQ(previous.get(), &LocalAnalyticsService::Instance());

    engine::AnalyticsService::Default().LogEvent("via_default", "n", int64_t{5});
    ASSERT_EQ(recording->Calls().size(), 1u);
    EXPECT_EQ(recording->Calls()[0].name, "via_default");
    EXPECT_EQ(std::get<int64_t>(recording->Calls()[0].parameters.at(0).second), 5);

    engine::AnalyticsService::SetDefault(nullptr);
    EXPECT_EQ(&engine::AnalyticsService::Default(), &LocalAnalyticsService::Instance());
}

}  // namespace
