/*
 * Plays both games with seeded bots and checks the analytics report against the log and the save
 * records they leave. The suite setup does the slow part once: it fills one folder by calling the
 * app's main in this process and two more by starting the built program. The first folder is used
 * to check the numbers and the page, the other two are compared with each other. The report has to
 * be written after both games have been played, since it reads their shared log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/AppMain.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/report/HtmlReport.h"
#include "game/report/ReportData.h"
#include "tests/support/Services.h"

namespace {
using nlohmann::json;
using testsupport::ReadJsonLines;
using testsupport::TempFolder;

// The merge bot's first game over comes after about nine minutes.
struct Play {
    const char* game;
    // The run's length as command line text. `ms` holds the same length as a number, so "600" goes
    // with 600'000 and both must be changed together.
    const char* seconds;
    int64_t ms;
};
// The order counts: entry i is matched with session i of the log, and entry 0 must be the longer
// run, because its end is expected as the last time in the log.
constexpr Play kPlays[] = {{"merge", "600", 600'000}, {"bricks", "130", 130'000}};

// The seeded bots of both games, one run each, into `data`, as `zentak --headless` does.
void PlayBothGames(const std::filesystem::path& data) {
    // A failed ASSERT leaves this function only, so the games after it are skipped while the
    // caller goes on.
    for (const Play& play : kPlays)
        ASSERT_EQ(app::Main({"--headless", "--seconds", play.seconds, "--game", play.game,
                             "--autoplay", "--seed", "7", "--data-dir", data.string()}),
                  0)
            << play.game;
}

// The same through the program itself: a new process has none of the static state that an
// earlier run in this one leaves behind.
void PlayBothGamesInOwnProcesses(const std::filesystem::path& data) {
    for (const Play& play : kPlays) {
        const std::string command = std::string(ZENTAK_BINARY_DIR) +
                                    "/zentak --headless --seconds " + play.seconds + " --game " +
                                    play.game + " --autoplay --seed 7 --data-dir " + data.string() +
                                    " > /dev/null 2>&1";
        // The program's output is thrown away, so the message gives the whole command to run again
        // by hand.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const std::string report = std::string(ZENTAK_BINARY_DIR) + "/zentak report --data-dir " +
                               data.string() + " > /dev/null";
    ASSERT_EQ(std::system(report.c_str()), 0) << report;
}

// Gives an empty string when the file cannot be opened. Callers check for that first, as two
// missing pages would compare equal.
std::string Page(const std::filesystem::path& data) {
    std::ifstream in(data / "analytics-report.html");
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The folders are static and filled once for the whole suite, so tests should only read them: a
// change made by one would be seen by the next.
class BotReport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        _first = new TempFolder;
        _second = new TempFolder;
        _third = new TempFolder;
        PlayBothGames(_first->Path());
        // The runs started below are processes of their own, so they cannot move the static save
        // folder of this one, which a later test loads from.
        ASSERT_EQ(app::Main({"report", "--data-dir", _first->Path().string()}), 0);
        PlayBothGamesInOwnProcesses(_second->Path());
        PlayBothGamesInOwnProcesses(_third->Path());
    }
    static void TearDownTestSuite() {
        delete _first;
        delete _second;
        delete _third;
    }
    static TempFolder* _first;   // played in this process
    static TempFolder* _second;  // and these two by the program
    static TempFolder* _third;
};
TempFolder* BotReport::_first = nullptr;
TempFolder* BotReport::_second = nullptr;
TempFolder* BotReport::_third = nullptr;

TEST_F(BotReport, TheNumbersMatchTheLog) {
    const auto lines = ReadJsonLines(_first->Path() / "analytics.jsonl");
    ASSERT_FALSE(lines.empty());
    // Counted here straight from the lines, the report's way aside.
    std::map<std::pair<std::string, std::string>, int64_t> counts;
    int64_t sessions = 0, restarts = 0, gameOvers = 0, ticks = 0, zentakMinutes = 0,
            bricksMinutes = 0;
    for (const auto& l : lines) {
        const std::string kind = l["kind"], name = l["name"];
        // The log writes "user_property" but the report's keys say "user property", so the kind is
        // translated before the two maps are compared.
        ++counts[{kind == "event" ? "event" : "user property", name}];
        if (name == "session_count") ++sessions;
        if (name == "start_new_game") ++restarts;
        if (name == "game_over") ++gameOvers;
        // The kind is checked too, since a user property of the same name would not be a tick.
        if (name == "total_playtime" && kind == "event") ++ticks;
        for (const auto& p : l.value("parameters", json::array()))
            if (p["name"] == "minutes") {
                // The parameter is a running total, so the last value replaces the earlier ones
                // and nothing is added up.
                if (name == "playtime_tag_Zentak") zentakMinutes = p["value"];
                if (name == "playtime_tag_BricksBreaker") bricksMinutes = p["value"];
            }
    }
    // Left empty, so that the numbers come from the log alone.
    report::SaveSnapshot none;
    report::ReportBuilder builder;
    auto read = report::ReadLog(_first->Path() / "analytics.jsonl",
                                [&](const report::LogLine& l) { builder.Add(l); });
    const auto data = builder.Finish(std::move(read), none);

    EXPECT_EQ(data.read.lines, static_cast<int64_t>(lines.size()));
    EXPECT_EQ(data.read.Damaged(), 0);
    EXPECT_EQ(sessions, 2) << "one session per run";
    EXPECT_EQ(data.sessionCount, sessions);
    // The boot takes a part of the first minute, so a tenth tick would fall past the end of the
    // 600 s run; the 130 s run has room for two.
    EXPECT_EQ(ticks, 9 + 2) << "a tick per minute after the boot, in each run";
    EXPECT_GT(gameOvers, 0) << "the merge bot lost at least once";
    int64_t reportTicks = 0;
    for (const auto& [day, n] : data.minutesPerDay) reportTicks += n;
    EXPECT_EQ(reportTicks, ticks);
    // Adds up one game's minutes over the days, or gives 0 when its tag never came. The days hold
    // differences, so their sum must come back to the last running total.
    auto sum = [&](const char* tag) {
        int64_t n = 0;
        if (auto it = data.gameMinutesPerDay.find(tag); it != data.gameMinutesPerDay.end())
            for (const auto& [day, m] : it->second) n += m;
        return n;
    };
    EXPECT_EQ(sum("Zentak"), zentakMinutes);
    EXPECT_EQ(sum("BricksBreaker"), bricksMinutes);
    EXPECT_GT(zentakMinutes, 0);
    EXPECT_GT(bricksMinutes, 0);
    // A run per restart, plus the one being played.
    EXPECT_EQ(data.runCount, restarts + (gameOvers + restarts > 0));
    EXPECT_EQ(data.gameOvers, gameOvers);
    // With equal sizes and each counted key found below, the report can have no extra names
    // either.
    ASSERT_EQ(data.names.size(), counts.size());
    for (const auto& [key, n] : counts) {
        const auto it = data.names.find(key);
        ASSERT_NE(it, data.names.end()) << key.second;
        EXPECT_EQ(it->second.count, n) << key.second;
    }
    // Simulated time from the fixed start: every line within the two runs' seconds.
    const int64_t start = *report::ParseUtcMs("2026-01-01T00:00:00Z");
    EXPECT_GE(*data.firstMs, start);
    // Both runs begin at the same simulated time, so the latest time belongs to the first run,
    // although the second one's lines were written after it.
    EXPECT_EQ(*data.lastMs, start + kPlays[0].ms) << "the longer run's quit";
    ASSERT_EQ(data.sessions.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // From the boot's first frames to the quit at the end of the run.
        EXPECT_GE(data.sessions[i].startMs, start);
        EXPECT_LT(data.sessions[i].startMs, start + 1000);
        EXPECT_EQ(data.sessions[i].endMs, start + kPlays[i].ms);
    }
}

TEST_F(BotReport, TheSaveRecordsAndThePageAgree) {
    const std::string page = Page(_first->Path());
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find("No data yet: the analytics log is empty or missing."), std::string::npos);
    EXPECT_NE(page.find("<td class=\"name\">session_count</td><td>user property</td><td "
                        "class=\"n\">2</td>"),
              std::string::npos);
    // The report's command read the records of this folder through the save storage.
    const auto bricks = SaveStorage::TryLoad<GameDataBricksBreaker>(
        SaveIds::GameDataBricksBreaker, SaveIds::GameDataBricksBreakerEncrypt);
    ASSERT_TRUE(bricks.has_value());
    EXPECT_GT(bricks->BestRound, 1) << "the bot cleared some rounds";
    // The closing "<" ends the number; without it round 1 would also match a cell that holds 12.
    EXPECT_NE(page.find("round of the current game</td><td class=\"n\">" +
                        std::to_string(bricks->Round) + "<"),
              std::string::npos);
    EXPECT_NE(
        page.find("best round</td><td class=\"n\">" + std::to_string(bricks->BestRound) + "<"),
        std::string::npos);
    EXPECT_NE(page.find("Largest block of the current run"), std::string::npos);
}

// The first folder takes no part, because its second game ran in a process that had already played
// the first.
TEST_F(BotReport, ASeededRunGivesTheSameReportEveryTime) {
    const std::string a = Page(_second->Path()), b = Page(_third->Path());
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    // The log is the same too, but for the wall-clock registration text the game sets.
    auto lines = [](const TempFolder* f) {
        auto all = ReadJsonLines(f->Path() / "analytics.jsonl");
        // Only the value is removed. The line itself stays, so both logs must still have it with
        // the same time.
        for (auto& l : all)
            if (l["name"] == "reg_day") l.erase("value");
        return all;
    };
    EXPECT_EQ(lines(_second), lines(_third));
}

}  // namespace
