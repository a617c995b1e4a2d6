/*
 * Feeds small hand-written analytics logs through the report and checks each stage: parsing of
 * times and lines, the derived numbers, the HTML page, and the command with its exit status. The
 * log tests put lines made by Event and Property into the fixture's folder and call Build, which
 * reads the files and hands each good line to a ReportBuilder. They then look at the finished data
 * or at the page rendered from it. The order of the lines matters, because sessions, runs and
 * playtime are worked out from what came before.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/report/AnalyticsLog.h"
#include "game/report/HtmlReport.h"
#include "game/report/ReportCommand.h"
#include "game/report/ReportData.h"
#include "tests/support/Services.h"

namespace {
using nlohmann::json;
using report::LineFault;
using testsupport::TempFolder;

// A line as the local analytics service writes it; `at` is "2026-01-01T00:00:00" style.
std::string Event(const std::string& at, const std::string& name, json parameters = json::array()) {
    // Milliseconds and zone are added here, so `at` must stop at the seconds.
    return json{{"time", at + ".000Z"},
                {"kind", "event"},
                {"name", name},
                {"app_version", "1.2.3"},
                {"parameters", parameters}}
        .dump();
}
// The value is a text even when it holds a number, as "1" for a session count; a JSON number here
// would make the line one of wrong types.
std::string Property(const std::string& at, const std::string& name, const std::string& value) {
    return json{{"time", at + ".000Z"},
                {"kind", "user_property"},
                {"name", name},
                {"app_version", "1.2.3"},
                {"value", value}}
        .dump();
}
// One("score", 40) gives [{"name":"score","type":"int32","value":40}]. The outer json::array is
// spelled out, so the library need not choose between array and object from the braces.
json One(const std::string& name, json value) {
    return json::array({json{{"name", name}, {"type", "int32"}, {"value", value}}});
}

class Report : public ::testing::Test {
protected:
    std::filesystem::path Log() const { return _folder.Path() / "analytics.jsonl"; }
    // Ends each line with a newline, the last one too. The texts go in unchecked, so damaged lines
    // can stand between good ones.
    void Write(const std::filesystem::path& file, const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        testsupport::WriteText(file, text);
    }
    // Takes the whole path from files to numbers, without save records. The limit goes to the
    // builder and not to the reader, so earlier lines are still read and the builder can count
    // them and learn from them.
    report::ReportData Build(std::optional<int64_t> since = std::nullopt) {
        report::ReportBuilder builder(since);
        auto read = report::ReadLog(Log(), [&](const report::LogLine& l) { builder.Add(l); });
        return builder.Finish(std::move(read), {});
    }
    TempFolder _folder;
};

struct TimeCase {
    const char* text;
    // None when the text must be refused. The first case expects 0, a real time, so 0 could not
    // serve as the sign for a refusal.
    std::optional<int64_t> ms;
};

TEST(ReportTime, UtcTextsParseToMillisecondsAndBadOnesAreRefused) {
    // A time needs the T and the Z, and a fraction needs three digits; a bare date means its
    // midnight. Days are checked against the calendar, so 29 February passes in 2024 and fails in
    // 2023. As an example, 00:01:15.250 lies 75,250 ms after midnight: 1767225600000 + 75250 =
    // 1767225675250.
    const TimeCase cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2026-01-01T00:00:00.000Z", 1767225600000},
        {"2026-01-01T00:01:15.250Z", 1767225675250},
        {"2026-01-01", 1767225600000},
        {"2024-02-29T23:59:59Z", 1709251199000},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-01-01T24:00:00Z", std::nullopt},
        {"2026-01-01T00:00:00", std::nullopt},
        {"2026-01-01 00:00:00Z", std::nullopt},
        {"2026-01-01T00:00:00.5Z", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(report::ParseUtcMs(c.text), c.ms) << c.text;
    // The 250 ms are dropped, and the text has a blank for the T and no Z, so it does not parse
    // again as it stands.
    EXPECT_EQ(report::FormatUtcMs(1767225675250), "2026-01-01 00:01:15");
    // The last millisecond before midnight still belongs to the day before, and day numbers follow
    // one another without a gap.
    EXPECT_EQ(report::DayOf(1767225600000 - 1) + 1, report::DayOf(1767225600000));
}

struct FaultCase {
    const char* label;
    std::string line;
    std::optional<LineFault> fault;  // none: a good line
};

TEST(ReportLines, DamagedLinesAreSortedByWhatIsWrong) {
    // A good line is a JSON object with a known kind, a valid time and a text as name. Version and
    // parameters may be missing, and a null value means that the property was cleared. An array is
    // valid JSON but still counts as NotJson, since only an object can be a log line.
    const FaultCase cases[] = {
        {"good event", Event("2026-01-01T00:00:00", "a"), std::nullopt},
        {"good property", Property("2026-01-01T00:00:00", "p", "1"), std::nullopt},
        {"cleared property",
         R"({"time":"2026-01-01T00:00:00.000Z","kind":"user_property","name":"p","value":null})",
         std::nullopt},
        {"event without parameters", R"({"time":"2026-01-01T00:00:00Z","kind":"event","name":"a"})",
         std::nullopt},
        {"cut off", Event("2026-01-01T00:00:00", "a").substr(0, 30), LineFault::NotJson},
        {"plain text", "hello", LineFault::NotJson},
        {"array", "[1,2]", LineFault::NotJson},
        {"kind unknown", R"({"time":"2026-01-01T00:00:00Z","kind":"crash","name":"a"})",
         LineFault::UnknownKind},
        {"kind missing", R"({"time":"2026-01-01T00:00:00Z","name":"a"})", LineFault::UnknownKind},
        {"kind a number", R"({"time":"2026-01-01T00:00:00Z","kind":1,"name":"a"})",
         LineFault::UnknownKind},
        {"name a number", R"({"time":"2026-01-01T00:00:00Z","kind":"event","name":5})",
         LineFault::WrongTypes},
        {"time not a time", R"({"time":"soon","kind":"event","name":"a"})", LineFault::WrongTypes},
        {"time missing", R"({"kind":"event","name":"a"})", LineFault::WrongTypes},
        {"version a number",
         R"({"time":"2026-01-01T00:00:00Z","kind":"event","name":"a","app_version":3})",
         LineFault::WrongTypes},
        {"parameters an object",
         R"({"time":"2026-01-01T00:00:00Z","kind":"event","name":"a","parameters":{}})",
         LineFault::WrongTypes},
        {"parameter value an object",
         R"({"time":"2026-01-01T00:00:00Z","kind":"event","name":"a","parameters":[{"name":"x","value":{}}]})",
         LineFault::WrongTypes},
        {"property value a number",
         R"({"time":"2026-01-01T00:00:00Z","kind":"user_property","name":"p","value":3})",
         LineFault::WrongTypes},
    };
    for (const auto& c : cases) {
        const auto parsed = report::ParseLogLine(c.line);
        EXPECT_EQ(parsed.line.has_value(), !c.fault.has_value()) << c.label;
        // Good lines have no fault to compare, and a bad line that parsed has already failed the
        // check above.
        if (c.fault && !parsed.line) {
            EXPECT_EQ(parsed.fault, *c.fault) << c.label << ": " << report::FaultText(parsed.fault);
        }
    }
}

struct EmptyCase {
    const char* label;
    std::optional<std::string> text;  // none: no log file at all
    // Blank lines are not damage: a file of nothing else expects 0.
    int64_t damaged;
};

class EmptyLog : public Report, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyLog, APageStillComesAndSaysThereIsNoData) {
    const auto& c = GetParam();
    // Without a text no file is written at all, so the reader has to take a missing log as an
    // empty one.
    if (c.text) testsupport::WriteText(Log(), *c.text);
    const auto data = Build();
    EXPECT_TRUE(data.Empty());
    EXPECT_EQ(data.read.Damaged(), c.damaged);
    const std::string page = report::RenderHtml(data);
    EXPECT_NE(page.find("No data yet: the analytics log is empty or missing."), std::string::npos);
    // Sections must stay on the page even with nothing to show. The id is searched without its
    // closing quote, so a longer id that starts with the same word would match too.
    for (const char* section :
         {"sessions", "playtime", "merge", "ads", "achievements", "rating", "events"})
        EXPECT_NE(page.find(std::string("<section id=\"") + section), std::string::npos) << section;
    EXPECT_EQ(page.find("<svg"), std::string::npos) << "no chart without data";
    EXPECT_EQ(page.find("http"), std::string::npos) << "nothing fetched";
}

// In the last case "[]" is no object and counts as damaged beside the two broken lines, which
// makes 3.
INSTANTIATE_TEST_SUITE_P(Cases, EmptyLog,
                         ::testing::Values(EmptyCase{"missing", std::nullopt, 0},
                                           EmptyCase{"empty", "", 0},
                                           EmptyCase{"blank lines", "\n  \n\r\n", 0},
                                           EmptyCase{"only damage", "{\nnot json\n[]\n", 3}),
                         [](const auto& param) {
                             // Test names in gtest may hold only letters, digits and underscores,
                             // so "blank lines" becomes blank_lines.
                             std::string n = param.param.label;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(Report, DamagedLinesAreCountedAndTheRestStillCounts) {
    Write(Log(), {Property("2026-01-01T10:00:00", "session_count", "1"), "garbage",
                  R"({"time":"2026-01-01T10:00:01Z","kind":"crash","name":"x"})",
                  R"({"time":"2026-01-01T10:00:02Z","kind":"event","name":["x"]})",
                  Event("2026-01-01T10:00:03", "game_over", One("score", 40)), "{\"time\":",
                  Event("2026-01-01T10:05:00", "on_app_quit", One("total_playtime", 5))});
    const auto data = Build();
    // Only good lines are counted here: of the seven written, four are damaged and three remain.
    EXPECT_EQ(data.read.lines, 3);
    // These two are "garbage" and the line cut off after its "time" key.
    EXPECT_EQ(data.read.faults[static_cast<int>(LineFault::NotJson)], 2);
    EXPECT_EQ(data.read.faults[static_cast<int>(LineFault::UnknownKind)], 1);
    EXPECT_EQ(data.read.faults[static_cast<int>(LineFault::WrongTypes)], 1);
    ASSERT_EQ(data.sessions.size(), 1u);
    // From session_count at 10:00:00 to the quit at 10:05:00; the damaged lines between them
    // neither end the session nor open another.
    EXPECT_EQ(data.sessions[0].endMs - data.sessions[0].startMs, 300'000);
    ASSERT_EQ(data.runs.size(), 1u);
    EXPECT_EQ(data.runs[0].score, 40);
    const std::string page = report::RenderHtml(data);
    EXPECT_NE(page.find("<td>not a JSON object</td><td class=\"n\">2</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>unknown kind</td><td class=\"n\">1</td>"), std::string::npos);
}

TEST_F(Report, RotatedFilesAreReadOldestFirstThenTheCurrentOne) {
    // Written out of order on purpose: the names give the order.
    Write(_folder.Path() / "analytics-2026-01-02T000000Z.jsonl",
          {Property("2026-01-02T00:00:00", "session_count", "2"),
           Event("2026-01-02T00:10:00", "start_new_game", One("highscore", 90))});
    Write(Log(), {Property("2026-01-03T08:00:00", "session_count", "3"),
                  Event("2026-01-03T08:01:00", "game_over", One("score", 12))});
    Write(_folder.Path() / "analytics-2026-01-01T000000Z.jsonl",
          {Property("2026-01-01T09:00:00", "session_count", "1"),
           Event("2026-01-01T09:05:00", "game_over", One("score", 90))});
    // The name does not fit the analytics files, so its event must not get in; the last check of
    // this test looks for it.
    Write(_folder.Path() / "unrelated.jsonl", {Event("2020-01-01T00:00:00", "stray")});
    const auto data = Build();
    ASSERT_EQ(data.read.files.size(), 3u);
    EXPECT_EQ(data.read.files.back(), Log());
    ASSERT_EQ(data.sessions.size(), 3u);
    // The numbers come from the session_count values, so 1, 2, 3 also proves the order in which
    // the files were read.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(data.sessions[i].number, int64_t(i) + 1);
    EXPECT_EQ(data.sessionsPerDay.size(), 3u);
    // One run across the first two files (game over, restart), the next in the third.
    ASSERT_EQ(data.runs.size(), 2u);
    EXPECT_EQ(data.runs[0].score, 90);
    // The game over is in the oldest file and its restart in the next, so the builder has to keep
    // the open run from one file to the other.
    EXPECT_TRUE(data.runs[0].restarted);
    EXPECT_EQ(data.runs[1].score, 12);
    const auto& stats = data.names.at({"user property", "session_count"});
    EXPECT_EQ(stats.count, 3);
    EXPECT_EQ(stats.firstMs, *report::ParseUtcMs("2026-01-01T09:00:00Z"));
    EXPECT_EQ(stats.lastMs, *report::ParseUtcMs("2026-01-03T08:00:00Z"));
    EXPECT_EQ(data.names.count({"event", "stray"}), 0u);
}

// Two sessions on two days, with the expected numbers worked out by hand. Moving a line can change
// several of them, since runs and minute differences depend on the lines before.
TEST_F(Report, DerivedNumbersFollowTheEvents) {
    Write(Log(), {
                     Property("2026-03-01T10:00:00", "reg_day", "01.03.2026 10:00:00"),
                     Property("2026-03-01T10:00:00", "session_count", "1"),
                     Event("2026-03-01T10:01:00", "total_playtime", One("minutes_total", 1)),
                     Event("2026-03-01T10:01:00", "playtime_tag_Zentak", One("minutes", 1)),
                     Event("2026-03-01T10:01:00", "playtime_tag_Zentak_1"),
                     Event("2026-03-01T10:02:00", "combo_bonus_1"),
                     Event("2026-03-01T10:02:30", "combo_bonus_1"),
                     Event("2026-03-01T10:02:40", "combo_bonus_3"),
                     Event("2026-03-01T10:03:00", "game_over", One("score", 100)),
                     Event("2026-03-01T10:03:30", "first_use_dynamite"),  // continued
                     Event("2026-03-01T10:04:00", "game_over", One("score", 180)),
                     Event("2026-03-01T10:04:10", "start_new_game", One("highscore", 180)),
                     Event("2026-03-01T10:05:00", "game_over", One("score", 20)),
                     Event("2026-03-01T10:05:10", "start_new_game", One("highscore", 180)),
                     Event("2026-03-01T10:05:20", "start_new_game", One("highscore", 180)),
                     Event("2026-03-01T10:06:00", "ads_viewed", One("rewarded", 1)),
                     Event("2026-03-01T10:07:00", "ads_viewed", One("interstitial", 1)),
                     Event("2026-03-01T10:08:00", "ads_viewed", One("interstitial", 2)),
                     Event("2026-03-01T10:09:00", "highscore_100"),
                     Event("2026-03-01T10:10:00", "rate_us_later"),
                     Event("2026-03-01T10:11:00", "rate_us_rating", One("rating", 5)),
                     Property("2026-03-02T09:00:00", "days_in_game", "1"),
                     Property("2026-03-02T09:00:00", "session_count", "2"),
                     Event("2026-03-02T09:03:00", "playtime_tag_Zentak", One("minutes", 3)),
                     Event("2026-03-02T09:04:00", "playtime_tag_BricksBreaker", One("minutes", 5)),
                     Event("2026-03-02T09:05:00", "playtime_tag_BricksBreaker_hours_1"),
                     Event("2026-03-02T09:06:00", "rate_us_liked"),
                 });
    const auto data = Build();
    ASSERT_EQ(data.sessions.size(), 2u);
    EXPECT_FALSE(data.sessions[0].beforeLog) << "reg_day opens no session of its own";
    EXPECT_EQ(data.sessions[0].endMs, *report::ParseUtcMs("2026-03-01T10:11:00Z"))
        << "days_in_game of the next start does not stretch the first session";
    const int64_t day1 = report::DayOf(*report::ParseUtcMs("2026-03-01"));
    EXPECT_EQ(data.sessionsPerDay.at(day1), 1);
    EXPECT_EQ(data.sessionsPerDay.at(day1 + 1), 1);
    // One total_playtime event stands for one minute played.
    EXPECT_EQ(data.minutesPerDay.at(day1), 1);
    EXPECT_EQ(data.gameMinutesPerDay.at("Zentak").at(day1), 1);
    // The tag carries a running total: 1 on the first day and 3 on the second, so the second day
    // gets 3 - 1 = 2.
    EXPECT_EQ(data.gameMinutesPerDay.at("Zentak").at(day1 + 1), 2);
    // The hours tag is a running total as well: hours_1 means 60 minutes in all, not 60 more on
    // top of the 5 already seen, so the day shows 60 and not 65.
    EXPECT_EQ(data.gameMinutesPerDay.at("BricksBreaker").at(day1 + 1), 60);
    // Runs: [combo, over, play, over, restart] [over, restart] [restart] [current]
    ASSERT_EQ(data.runs.size(), 4u);
    // The game overs at 100 and 180 have a first_use event between them and no restart, so they
    // belong to one run that was continued once, and its score is 180.
    EXPECT_EQ(data.runs[0].score, 180);
    EXPECT_EQ(data.runs[0].gameOvers, 2);
    EXPECT_EQ(data.runs[0].continued, 1);
    EXPECT_EQ(data.runs[1].score, 20);
    EXPECT_EQ(data.runs[1].continued, 0);
    // Two restarts follow each other with no game over between them, so this run ended without a
    // score.
    EXPECT_FALSE(data.runs[2].score.has_value());
    // The last restart opened this run and the log ends before another one closes it.
    EXPECT_FALSE(data.runs[3].restarted);
    // The number at the end of the event's name is the key: combo_bonus_1 came twice and
    // combo_bonus_3 once.
    EXPECT_EQ(data.comboBonuses, (std::map<int64_t, int64_t>{{1, 2}, {3, 1}}));
    EXPECT_TRUE(data.firstDynamiteMs.has_value());
    // Events are counted, not their values: the two interstitial lines carry 1 and 2, which would
    // add up to 3.
    EXPECT_EQ(data.AdsOfKind("interstitial"), 2);
    EXPECT_EQ(data.AdsOfKind("rewarded"), 1);
    ASSERT_EQ(data.achievements.size(), 1u);
    // What follows "highscore_" in the event's name.
    EXPECT_EQ(data.achievements[0].text, "100");
    EXPECT_EQ(data.rateLater, 1);
    EXPECT_EQ(data.rateLiked, 1);
    // Ratings are keyed by text, so the number 5 from the log is found under "5".
    EXPECT_EQ(data.ratings.at("5"), 1);
    EXPECT_EQ(data.names.at({"event", "game_over"}).count, 3);

    const std::string page = report::RenderHtml(data);
    for (const char* title : {"Sessions per day", "Minutes per game per day", "Score per run",
                              "Combos by dynamite bonus", "Ads watched per day by kind",
                              "Achievements unlocked over time"})
        EXPECT_NE(page.find(std::string("<title>") + title + "</title>"), std::string::npos)
            << title;
    // Only the game over at 100 was followed by more play in the same run, hence one continued out
    // of three.
    EXPECT_NE(page.find("4 runs, 3 game overs, 1 of them continued."), std::string::npos);
}

TEST_F(Report, SinceLeavesOutEarlierLinesButKeepsThePlaytimeBaseline) {
    Write(Log(), {Property("2026-03-01T10:00:00", "session_count", "1"),
                  Event("2026-03-01T10:10:00", "playtime_tag_Zentak", One("minutes", 10)),
                  Property("2026-03-05T10:00:00", "session_count", "2"),
                  Event("2026-03-05T10:20:00", "playtime_tag_Zentak", One("minutes", 20))});
    const auto data = Build(report::ParseUtcMs("2026-03-05"));
    // The two lines of 1 March; they open no session, but the builder still counts them.
    EXPECT_EQ(data.linesBeforeSince, 2);
    ASSERT_EQ(data.sessions.size(), 1u);
    EXPECT_EQ(data.sessions[0].number, 2);
    const auto& zentak = data.gameMinutesPerDay.at("Zentak");
    ASSERT_EQ(zentak.size(), 1u);
    // The line left out still sets the running total to 10, so the later 20 adds 20 - 10 = 10.
    // Without that baseline the day would show 20.
    EXPECT_EQ(zentak.begin()->second, 10);
}

TEST_F(Report, TextsFromTheLogAreEscapedEverywhere) {
    // Holds the characters that HTML needs escaped, and a control character. A \x escape takes in
    // all hex digits that follow it, so it is best kept at the end of the literal.
    const std::string evil = "<script>alert(\"x\")</script>&'\x01";
    // The text goes in as a whole event name, behind two known name prefixes, as a rating and as
    // the app version.
    Write(Log(),
          {Property("2026-01-01T00:00:00", "session_count", "1"),
           Event("2026-01-01T00:00:01", evil), Event("2026-01-01T00:00:02", "highscore_" + evil),
           Event("2026-01-01T00:00:03", "rate_us_rating",
                 json::array({json{{"name", "rating"}, {"value", evil}}})),
           json{{"time", "2026-01-01T00:00:04.000Z"},
                {"kind", "event"},
                {"name", "playtime_tag_" + evil},
                {"app_version", evil},
                {"parameters", One("minutes", 1)}}
               .dump()});
    const std::string page = report::RenderHtml(Build());
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("alert(\""), std::string::npos);
    EXPECT_EQ(page.find('\x01'), std::string::npos);
    // The checks above would also pass if the text were simply lost, so this one asks for it in
    // escaped form, with the control character shown as U+FFFD.
    EXPECT_NE(page.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;&#39;&#xFFFD;"),
              std::string::npos);
}

TEST_F(Report, TooManyNamesArePooledSoMemoryStaysBounded) {
    std::vector<std::string> lines;
    // Each name comes once, so 25 names too many must give a pooled count of exactly 25.
    const size_t n = report::ReportBuilder::kMaxNames + 25;
    for (size_t i = 0; i < n; ++i)
        lines.push_back(Event("2026-01-01T00:00:00", "click_" + std::to_string(i)));
    Write(Log(), lines);
    const auto data = Build();
    EXPECT_EQ(data.names.size(), report::ReportBuilder::kMaxNames);
    EXPECT_EQ(data.otherNames.count, 25);
}

TEST_F(Report, OnlyTheNewestSessionsAndRunsAreKeptButAllAreCounted) {
    std::vector<std::string> lines;
    const int n = static_cast<int>(report::ReportData::kKept) + 10;
    // Sessions start 1000 s apart and session i lasts i seconds, so they do not overlap as long as
    // n is not above 1000.
    for (int i = 0; i < n; ++i) {
        // Session i lasts i seconds; each has one game over and a restart.
        const int64_t start = *report::ParseUtcMs("2026-01-01T00:00:00Z") / 1000 + i * 1000;
        // Turns seconds into the form that Event and Property take. Index 10 is the blank right
        // after the ten characters of the date.
        auto at = [](int64_t seconds) {
            std::string text = report::FormatUtcMs(seconds * 1000);
            text[10] = 'T';  // "2026-01-01 00:00:00" -> "2026-01-01T00:00:00"
            return text;
        };
        lines.push_back(Property(at(start), "session_count", std::to_string(i + 1)));
        // The halving drops the rest, so in session 3 the game over comes after 1 s. In session 0
        // all three lines share one time, and only their order puts the game over before the
        // restart.
        lines.push_back(Event(at(start + i / 2), "game_over", One("score", i)));
        lines.push_back(Event(at(start + i), "start_new_game", One("highscore", i)));
    }
    Write(Log(), lines);
    const auto data = Build();
    EXPECT_EQ(data.sessionCount, n);
    // The list is cut to the newest kKept sessions, while the counts and sums around it still
    // cover the ten that were dropped.
    EXPECT_EQ(data.sessions.size(), report::ReportData::kKept);
    EXPECT_EQ(data.sessions.back().number, n);
    EXPECT_EQ(data.sessionMsLongest, (n - 1) * 1000);
    // The lengths are 0, 1, up to n - 1 seconds, which add up to n(n - 1)/2. With n = 4 that is 0
    // + 1 + 2 + 3 = 6 s, or 6000 ms.
    EXPECT_EQ(data.sessionMsTotal, int64_t(n) * (n - 1) / 2 * 1000);
    EXPECT_EQ(data.runCount, n + 1) << "the game after the last restart is a run too";
    EXPECT_EQ(data.runs.size(), report::ReportData::kKept);
    EXPECT_EQ(data.gameOvers, n);
    EXPECT_EQ(data.runsWithoutScore, 1);
    // The run still open after the last restart is the final entry and has no score, so the last
    // score stands one place before it.
    EXPECT_EQ(data.runs[data.runs.size() - 2].score, n - 1);
}

TEST_F(Report, SaveRecordsShowWhenTheyLoadAndNeverStopThePage) {
    // The save folder is static state, so it has to be set before Save, PathOf and LoadSaves,
    // which are given no folder of their own.
    SaveStorage::Configure({.folder = _folder.Path()});
    GameDataZentak merge;
    merge.MaxFoundBlockIndex = 9;  // 1024
    merge.UsedDynamite = 17;
    ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataZentak, merge, SaveIds::GameDataZentakEncrypt));
    // A damaged bricks record and no analytics record.
    testsupport::WriteText(SaveStorage::PathOf(SaveIds::GameDataBricksBreaker), "{broken");
    const auto saves = report::LoadSaves();
    ASSERT_TRUE(saves.merge.has_value());
    EXPECT_EQ(saves.merge->UsedDynamite, 17);
    // A record that cannot be read and one that does not exist both come back as none, and neither
    // keeps the merge record from loading.
    EXPECT_FALSE(saves.bricks.has_value());
    EXPECT_FALSE(saves.analytics.has_value());
    report::ReportBuilder builder;
    // Finish gets an empty read result and no lines were added, so what the page shows here comes
    // from the save records.
    const std::string page = report::RenderHtml(builder.Finish({}, saves));
    EXPECT_NE(page.find("Largest block of the current run: <b>1024</b>"), std::string::npos);
    EXPECT_NE(page.find("<td>used (save record)</td><td class=\"n\">17</td>"), std::string::npos);
    // Without a bricks record its row is left out, and the chart of rounds gives way to a notice.
    EXPECT_EQ(page.find("round of the current game"), std::string::npos);
    EXPECT_NE(page.find("No data yet: rounds reached per game"), std::string::npos);
}

struct CommandCase {
    const char* label;
    std::vector<std::string> args;
    // 0 when the page was written, 1 when the file could not be written, 2 when the arguments are
    // wrong.
    int status;
};

TEST_F(Report, TheCommandWritesThePageOrRefusesBadArguments) {
    // The second line is damaged, so each run that succeeds has to mention one skipped line.
    Write(Log(), {Property("2026-01-01T00:00:00", "session_count", "1"), "oops"});
    // The "pages" folder does not exist yet, so the command has to create it.
    const auto out = _folder.Path() / "pages" / "r.html";
    // The date given to --since lies before the only good line, so session_count is still on the
    // page that this case writes over r.html. The unwritable path leads through the log, which is
    // a file and not a folder, so nothing can be created below it.
    const CommandCase cases[] = {
        {"default place", {}, 0},
        {"own file", {"--out", out.string()}, 0},
        {"since", {"--since", "2025-12-31", "--out", out.string()}, 0},
        {"bad since", {"--since", "last week"}, 2},
        {"since without value", {"--since"}, 2},
        {"unknown", {"--colour"}, 2},
        {"unwritable", {"--out", (_folder.Path() / "analytics.jsonl" / "x.html").string()}, 1},
    };
    for (const auto& c : cases) {
        std::ostringstream o, e;
        EXPECT_EQ(report::RunReportCommand(c.args, _folder.Path(), o, e), c.status) << c.label;
        // The error stream must have text exactly when the status is not 0.
        EXPECT_EQ(e.str().empty(), c.status == 0) << c.label << ": " << e.str();
        if (c.status == 0) {
            EXPECT_NE(o.str().find("1 damaged line skipped"), std::string::npos) << c.label;
        }
    }
    // Reads back the default page and r.html, the two files that the successful cases wrote.
    for (const auto& page : {_folder.Path() / "analytics-report.html", out}) {
        std::ifstream in(page);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(text.starts_with("<!DOCTYPE html>")) << page;
        EXPECT_NE(text.find("session_count"), std::string::npos) << page;
    }
}

}  // namespace
