/*
 * Renders the collected report data as one HTML page with its style sheet inside. RenderHtml
 * writes the head and joins the sections in page order; each section function only reads
 * ReportData and returns finished markup. Small helpers build the repeated pieces: Cell, Figure
 * and NoData escape the text they get, while Section escapes its title but takes its body as ready
 * HTML. Sections with daily charts get their days from DaySpan and look up each day with At, so a
 * day without an entry shows as zero. A section that lacks data says so in place of its chart or
 * table.
 */
#include "game/report/HtmlReport.h"

#include <algorithm>

#include "engine/core/NumberText.h"
#include "game/report/Svg.h"

// GCC 12 wrongly warns of overlapping copies in "text" + std::string temporaries (its bug
// 105329); the page is built from such pieces throughout.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace report {
namespace {
using engine::FormatInt;

// These colors go into the chart series below. Series that share a chart need colors that can be
// told apart.
constexpr const char* kSessionColor = "#3b7dd8";
constexpr const char* kMergeColor = "#e0692b";
constexpr const char* kBricksColor = "#2a9d6f";
constexpr const char* kTicksColor = "#8a8f98";
constexpr const char* kScoreColor = "#7a4cc2";
constexpr const char* kComboColor = "#b8860b";
constexpr const char* kInterstitialColor = "#d4a017";
constexpr const char* kRewardedColor = "#c2408a";
constexpr const char* kAchievementColor = "#1f8a9e";
// Only DaySpan applies this limit, so it bounds the daily charts and not the charts per session,
// run or achievement.
constexpr size_t kMaxBars = 60;  // the newest ones when there are more

// The class names here must match those written by the section functions: figures, figure, nodata,
// note, scroll, events, wide, and n, name and t on cells. The min(100%,520px) column width lets a
// narrow screen fall back to one column without overflowing. For print the grid is turned off and
// sections are kept whole, except the wide ones, whose tables may be longer than a page.
constexpr const char* kStyle = R"(
:root{--ink:#1d232b;--muted:#5b6470;--card:#fff;--page:#eef1f5;--line:#d5dae1}
*{box-sizing:border-box}
body{margin:0;font:15px/1.45 system-ui,sans-serif;color:var(--ink);background:var(--page)}
header{padding:16px 20px;background:#1d3557;color:#fff}
header h1{margin:0;font-size:1.4em}
header p{margin:4px 0 0;opacity:.85}
main{max-width:1180px;margin:0 auto;padding:12px;display:grid;gap:12px;
grid-template-columns:repeat(auto-fit,minmax(min(100%,520px),1fr))}
section{background:var(--card);border:1px solid var(--line);border-radius:8px;padding:12px 14px;
min-width:0}
section.wide{grid-column:1/-1}
h2{margin:0 0 8px;font-size:1.1em}
h3{margin:12px 0 4px;font-size:.95em;color:var(--muted)}
svg.chart{display:block;width:100%;height:auto;max-height:320px}
svg.chart text{font-size:12px;fill:var(--muted)}
svg.chart .axis line{stroke:#9aa3ad;stroke-width:1}
svg.chart .axis line.grid{stroke:#e3e7ec}
.figures{display:grid;grid-template-columns:repeat(auto-fit,minmax(140px,1fr));gap:8px}
.figure{border:1px solid var(--line);border-radius:6px;padding:8px}
.figure b{display:block;font-size:1.4em}
.figure span{color:var(--muted);font-size:.85em}
.nodata{color:var(--muted);font-style:italic}
.note{color:var(--muted);font-size:.85em}
.scroll{overflow-x:auto}
table{border-collapse:collapse;width:100%;font-size:.9em}
th,td{text-align:left;padding:4px 6px;border-bottom:1px solid var(--line);vertical-align:top}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}
td.name{word-break:break-all}
td.t{white-space:nowrap}
table.events{min-width:600px}
@media (max-width:480px){body{font-size:14px}main{padding:6px;gap:8px}section{padding:10px}
svg.chart text{font-size:16px}}
@media print{body{background:#fff}header{background:none;color:#000;padding:0 0 8px}
main{display:block;max-width:none;padding:0}
section{break-inside:avoid;border:1px solid #999;margin:0 0 10px}
section.wide{break-inside:auto}.scroll{overflow:visible}
svg.chart{max-height:none}@page{margin:12mm}}
)";

// `text` is escaped, but `cls` goes into the tag as it is, so pass only fixed class names.
std::string Cell(const std::string& text, const char* cls = nullptr) {
    return std::string("<td") + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" +
           EscapeHtml(text) + "</td>";
}

// Takes plain text, not markup, and ends up as a whole paragraph; don't put it inside another <p>.
std::string NoData(const std::string& what) {
    return "<p class=\"nodata\">No data yet: " + EscapeHtml(what) + "</p>";
}

std::string Figure(const std::string& value, const std::string& label) {
    return "<div class=\"figure\"><b>" + EscapeHtml(value) + "</b><span>" + EscapeHtml(label) +
           "</span></div>";
}

// Drops the part below a second and treats a negative length as zero. 3,725,000 ms is 3725 s,
// which gives "1 h 2 min 5 s"; the hours are left out when they are 0.
std::string Duration(int64_t ms) {
    const int64_t s = std::max<int64_t>(ms, 0) / 1000;
    const int64_t h = s / 3600, m = s / 60 % 60;
    std::string t = h > 0 ? FormatInt(h) + " h " : "";
    return t + FormatInt(m) + " min " + FormatInt(s % 60) + " s";
}

// Adds a plain "s" for every number but 1, so "game over" becomes "game overs" and 0 gives "0
// runs". `thing` must be a word that forms its plural this way.
std::string Count(int64_t n, const std::string& thing) {
    return FormatInt(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string DayLabel(int64_t day) {
    return FormatUtcDay(day * 86'400'000).substr(5);  // "12-25"
}

// Every day from the first to the last key of the maps, so gaps show as empty days.
std::vector<int64_t> DaySpan(std::initializer_list<const std::map<int64_t, int64_t>*> maps) {
    // The limits start crossed over, so if all maps are empty `first` stays above `last` and the
    // result is an empty list.
    int64_t first = INT64_MAX, last = INT64_MIN;
    for (const auto* m : maps)
        if (!m->empty()) {
            first = std::min(first, m->begin()->first);
            last = std::max(last, m->rbegin()->first);
        }
    std::vector<int64_t> days;
    if (first > last) return days;
    // Keeps the newest days: for days 100 to 200 the span is 101, so `first` moves to 141 and 60
    // days remain. Totals that use Sum still count the days cut off here, so they can be higher
    // than the bars suggest.
    if (last - first + 1 > static_cast<int64_t>(kMaxBars)) first = last - kMaxBars + 1;
    for (int64_t d = first; d <= last; ++d) days.push_back(d);
    return days;
}

// A missing key reads as 0, which is what draws the gap days of DaySpan as empty bars.
double At(const std::map<int64_t, int64_t>& m, int64_t key) {
    const auto it = m.find(key);
    return it == m.end() ? 0.0 : static_cast<double>(it->second);
}

// Returns a reference to avoid copying the map. For an unknown tag it is the static empty map, so
// the reference stays valid after the call; otherwise it lives as long as `d`.
const std::map<int64_t, int64_t>& Games(const ReportData& d, std::string_view tag) {
    static const std::map<int64_t, int64_t> kNone;
    const auto it = d.gameMinutesPerDay.find(std::string(tag));
    return it == d.gameMinutesPerDay.end() ? kNone : it->second;
}

int64_t Sum(const std::map<int64_t, int64_t>& m) {
    int64_t n = 0;
    for (const auto& [k, v] : m) n += v;
    return n;
}

// `id` and `body` are inserted unescaped, so the caller must have escaped any logged text in the
// body. `wide` makes the section span all columns of the grid.
std::string Section(const char* id, const std::string& title, const std::string& body,
                    bool wide = false) {
    return std::string("<section id=\"") + id + "\"" + (wide ? " class=\"wide\"" : "") + "><h2>" +
           EscapeHtml(title) + "</h2>" + body + "</section>\n";
}

std::string Summary(const ReportData& d) {
    std::string body = "<div class=\"figures\">";
    body += Figure(FormatInt(d.sessionCount), "sessions");
    body += Figure(FormatInt(Sum(d.minutesPerDay)) + " min", "play time (minute ticks)");
    body += Figure(FormatInt(d.runCount), "merge runs");
    body += Figure(FormatInt(d.gameOvers), "merge game overs");
    body += Figure(FormatInt(d.AdsOfKind("interstitial") + d.AdsOfKind("rewarded")), "ads watched");
    body += Figure(FormatInt(d.read.lines), "log lines read");
    body += Figure(FormatInt(d.read.Damaged()), "damaged lines skipped");
    body += "</div>";
    // `lastMs` is read without a test of its own, so whoever fills the data must set it whenever
    // `firstMs` is set.
    if (d.firstMs)
        body += "<p class=\"note\">From " + EscapeHtml(FormatUtcMs(*d.firstMs)) + " to " +
                EscapeHtml(FormatUtcMs(*d.lastMs)) + " UTC.</p>";
    return Section("summary", "Key figures", body, true);
}

// Draws two charts from different sources: the first takes counts per day, the second one bar for
// each entry of `d.sessions`. A session without a number is labelled "?".
std::string Sessions(const ReportData& d) {
    if (d.sessions.empty()) return Section("sessions", "Sessions", NoData("no session started."));
    std::string body = "<h3>Sessions per day</h3>";
    ChartSpec perDay{"Sessions per day", "", {}, {{"sessions", kSessionColor, {}}}};
    for (int64_t day : DaySpan({&d.sessionsPerDay})) {
        perDay.labels.push_back(DayLabel(day));
        perDay.series[0].values.push_back(At(d.sessionsPerDay, day));
    }
    body += BarChart(perDay);
    body += "<h3>Session length</h3>";
    ChartSpec lengths{"Session length in minutes", "min", {}, {{"length", kSessionColor, {}}}};
    for (const Session& s : d.sessions) {
        lengths.labels.push_back(s.number ? "#" + FormatInt(*s.number) : "?");
        // Divides as double to keep parts of a minute: 90,000 ms gives 1.5.
        lengths.series[0].values.push_back(static_cast<double>(s.endMs - s.startMs) / 60000.0);
    }
    body += BarChart(lengths);
    // The average comes from the running totals and not from the bars above. The max keeps the
    // divisor at 1 or more, so a count of 0 cannot divide by zero.
    body += "<p>Average " + Duration(d.sessionMsTotal / std::max<int64_t>(d.sessionCount, 1)) +
            ", longest " + Duration(d.sessionMsLongest) +
            ". <span class=\"note\">A session runs from its start to its last logged line.</span>";
    if (d.firstSessionBeforeLog)
        body += " <span class=\"note\">The first session began before the log.</span>";
    body += "</p>";
    return Section("sessions", "Sessions", body);
}

// Puts three series over one shared span of days: the two games' own reports and the minute ticks
// of all play. They are counted in different ways, so the two game bars need not add up to the
// third.
std::string Playtime(const ReportData& d) {
    const auto& merge = Games(d, kMergeTag);
    const auto& bricks = Games(d, kBricksTag);
    if (merge.empty() && bricks.empty() && d.minutesPerDay.empty())
        return Section("playtime", "Play time per game", NoData("no minute of play was counted."));
    // The order of the series matters: the loop below fills them by index, 0 for merge, 1 for
    // bricks and 2 for all play.
    ChartSpec chart{"Minutes per game per day",
                    "min",
                    {},
                    {{"merge (Zentak)", kMergeColor, {}},
                     {"bricks (BricksBreaker)", kBricksColor, {}},
                     {"all play", kTicksColor, {}}}};
    // The span covers all three maps, so a day found in only one of them still gets a label and a
    // value in each series.
    for (int64_t day : DaySpan({&merge, &bricks, &d.minutesPerDay})) {
        chart.labels.push_back(DayLabel(day));
        chart.series[0].values.push_back(At(merge, day));
        chart.series[1].values.push_back(At(bricks, day));
        chart.series[2].values.push_back(At(d.minutesPerDay, day));
    }
    std::string body = BarChart(chart);
    body += "<p>Merge " + FormatInt(Sum(merge)) + " min, bricks " + FormatInt(Sum(bricks)) +
            " min, all play " + FormatInt(Sum(d.minutesPerDay)) +
            " min. <span class=\"note\">Each game reports its minutes at 1, 3, 5 and every 10; "
            "minutes since its last report are not in its bars yet.</span></p>";
    // Minutes under any other tag are left out of the chart, so they are listed here. The tag
    // comes from the data and has to be escaped.
    for (const auto& [tag, days] : d.gameMinutesPerDay)
        if (tag != kMergeTag && tag != kBricksTag)
            body +=
                "<p>Other game tag " + EscapeHtml(tag) + ": " + FormatInt(Sum(days)) + " min.</p>";
    return Section("playtime", "Play time per game", body);
}

// Turns a block index into its power of two: 0 gives 2, 1 gives 4 and 10 gives 2048. Index 61
// gives 2 to the power 62, the largest that fits a signed 64-bit number; outside 0 to 61 the text
// is "?".
std::string BlockValueText(int index) {
    return index >= 0 && index < 62 ? FormatInt(int64_t{2} << index) : "?";
}

// Mixes two sources: runs, combos and hints come from the log data, while the largest block,
// longest combo and stock come from the save record. Each part tests its own source, so one can be
// missing while the other still shows.
std::string Merge(const ReportData& d) {
    std::string body;
    if (d.runs.empty()) {
        body += NoData("no merge run in the log.");
    } else {
        ChartSpec scores{"Score per run", "", {}, {{"score", kScoreColor, {}}}};
        // Runs are numbered from the first in the log; only the newest are kept.
        int64_t number = d.runCount - static_cast<int64_t>(d.runs.size());
        for (const MergeRun& run : d.runs) {
            scores.labels.push_back(FormatInt(++number));
            // A run without a score is drawn as 0 to keep values and labels in step; the note
            // below the chart tells how many such runs there are.
            scores.series[0].values.push_back(run.score ? static_cast<double>(*run.score) : 0.0);
        }
        body += "<h3>Score per run</h3>" + BarChart(scores);
        body += "<p>" + Count(d.runCount, "run") + ", " + Count(d.gameOvers, "game over") + ", " +
                FormatInt(d.continuedGameOvers) + " of them continued.";
        if (d.runsWithoutScore > 0)
            body += " <span class=\"note\">" + Count(d.runsWithoutScore, "run") +
                    " without a game over: no score logged.</span>";
        body += "</p>";
    }
    body += "<h3>Largest block</h3>";
    if (d.saves.merge)
        body += "<p>Largest block of the current run: <b>" +
                BlockValueText(d.saves.merge->MaxFoundBlockIndex + 0) +
                "</b> (from the save record). <span class=\"note\">Not logged over "
                "time.</span></p>";
    else
        body += NoData("no merge save record and no event for new blocks.");
    body += "<h3>Combos</h3>";
    if (d.comboBonuses.empty()) {
        body += NoData("no combo paid a dynamite bonus.");
    } else {
        ChartSpec combos{"Combos by dynamite bonus", "", {}, {{"combos", kComboColor, {}}}};
        for (const auto& [bonus, count] : d.comboBonuses) {
            combos.labels.push_back("+" + FormatInt(bonus));
            combos.series[0].values.push_back(static_cast<double>(count));
        }
        body += BarChart(combos);
    }
    if (d.saves.merge) body += "<p>Longest combo: " + FormatInt(d.saves.merge->MaxCombo) + ".</p>";
    body +=
        "<h3>Dynamite and wildcard blocks</h3><table><tr><th></th><th class=\"n\">dynamite</th>"
        "<th class=\"n\">wildcard</th></tr>";
    if (d.saves.merge) {
        body += "<tr><td>used (save record)</td>" +
                Cell(FormatInt(d.saves.merge->UsedDynamite), "n") +
                Cell(FormatInt(d.saves.merge->UsedUnique), "n") + "</tr><tr><td>in stock</td>" +
                Cell(FormatInt(d.saves.merge->DynamiteCount), "n") +
                Cell(FormatInt(d.saves.merge->UniqueBlockCount), "n") + "</tr>";
    }
    // This row holds dashes and no figures because ReportData gives it none; Missing explains the
    // gap to the reader.
    body += "<tr><td>granted by rewarded ads</td>" + Cell("—", "n") + Cell("—", "n") + "</tr>";
    body +=
        "</table><p>First dynamite: " +
        (d.firstDynamiteMs ? EscapeHtml(FormatUtcMs(*d.firstDynamiteMs)) : std::string("not yet")) +
        "; empty-block hints shown " + FormatInt(d.emptyBlockHints) + ", answered with dynamite " +
        FormatInt(d.dynamiteOnEmptyHint) + ".</p>";
    return Section("merge", "Merge game", body);
}

// The table appears only with a save record. The closing remark is added either way, because
// rounds per game and balls per round are not in that record.
std::string Bricks(const ReportData& d) {
    std::string body;
    if (d.saves.bricks) {
        const auto& b = *d.saves.bricks;
        body += "<table><tr><th>from the save record</th><th class=\"n\"></th></tr>";
        // To show another field of the record, add a pair here; the values must fit an int.
        const std::pair<const char*, int> rows[] = {{"round of the current game", b.Round},
                                                    {"best round", b.BestRound},
                                                    {"balls in the current round", b.BallsCount},
                                                    {"score", b.Score},
                                                    {"high score", b.HighScore},
                                                    {"minutes played", b.Playtime}};
        for (const auto& [label, value] : rows)
            body += "<tr>" + Cell(label) + Cell(FormatInt(value), "n") + "</tr>";
        body += "</table>";
    }
    body += NoData("rounds reached per game and balls per round are not logged yet.");
    return Section("bricks", "Bricks game", body);
}

std::string Ads(const ReportData& d) {
    if (d.adsPerKindDay.empty()) return Section("ads", "Ads watched", NoData("no ad was watched."));
    static const std::map<int64_t, int64_t> kNone;
    // The written return type keeps this a reference; without it the lambda would copy the map on
    // each call. As in Games, a static empty map stands in for a kind that has no entries.
    auto kind = [&](const char* k) -> const std::map<int64_t, int64_t>& {
        const auto it = d.adsPerKindDay.find(k);
        return it == d.adsPerKindDay.end() ? kNone : it->second;
    };
    const auto &inter = kind("interstitial"), &rewarded = kind("rewarded");
    ChartSpec chart{"Ads watched per day by kind",
                    "",
                    {},
                    {{"interstitial", kInterstitialColor, {}}, {"rewarded", kRewardedColor, {}}}};
    for (int64_t day : DaySpan({&inter, &rewarded})) {
        chart.labels.push_back(DayLabel(day));
        chart.series[0].values.push_back(At(inter, day));
        chart.series[1].values.push_back(At(rewarded, day));
    }
    return Section("ads", "Ads watched",
                   BarChart(chart) + "<p>Interstitial " + FormatInt(Sum(inter)) + ", rewarded " +
                       FormatInt(Sum(rewarded)) + ".</p>");
}

// Builds the chart and the table in one pass over the same list. It does not sort, so the list
// must already be in the order of unlocking.
std::string Achievements(const ReportData& d) {
    if (d.achievements.empty())
        return Section("achievements", "Achievements", NoData("no achievement was unlocked."));
    ChartSpec chart{
        "Achievements unlocked over time", "", {}, {{"unlocked", kAchievementColor, {}}}};
    std::string rows;
    for (size_t i = 0; i < d.achievements.size(); ++i) {
        chart.labels.push_back(d.achievements[i].text);
        // The height is the running count, so the third achievement steps up to 3, while its label
        // is the achievement's own text.
        chart.series[0].values.push_back(static_cast<double>(i + 1));
        rows += "<tr>" + Cell(FormatUtcMs(d.achievements[i].ms)) +
                Cell("high score " + d.achievements[i].text, "name") + "</tr>";
    }
    return Section("achievements", "Achievements",
                   StepChart(chart) +
                       "<div class=\"scroll\"><table><tr><th>time (UTC)</th>"
                       "<th>achievement</th></tr>" +
                       rows + "</table></div>");
}

std::string Rating(const ReportData& d) {
    // The section counts as empty only if the three answers add up to 0 and there are no ratings
    // either. With ratings alone, the three answer rows still show, each with 0.
    if (d.rateLiked + d.rateDisliked + d.rateLater == 0 && d.ratings.empty())
        return Section("rating", "Rate-us answers",
                       NoData("the rate-us question was not answered."));
    std::string body = "<table><tr><th>answer</th><th class=\"n\">times</th></tr>";
    const std::pair<const char*, int64_t> rows[] = {
        {"will rate", d.rateLiked}, {"refused", d.rateDisliked}, {"later", d.rateLater}};
    for (const auto& [label, n] : rows)
        body += "<tr>" + Cell(label) + Cell(FormatInt(n), "n") + "</tr>";
    for (const auto& [rating, n] : d.ratings)
        body += "<tr>" + Cell("rating " + rating, "name") + Cell(FormatInt(n), "n") + "</tr>";
    return Section("rating", "Rate-us answers", body + "</table>");
}

std::string Events(const ReportData& d) {
    if (d.names.empty())
        return Section("events", "Every event", NoData("the log has no lines."), true);
    std::string body =
        "<div class=\"scroll\"><table class=\"events\"><tr><th>name</th><th>kind</th><th "
        "class=\"n\">count</th>"
        "<th>first seen (UTC)</th><th>last seen (UTC)</th></tr>";
    // The key is a pair of kind and name, in that order, so the cells swap them to put the name
    // first.
    for (const auto& [key, s] : d.names)
        body += "<tr>" + Cell(key.second, "name") + Cell(key.first) +
                Cell(FormatInt(s.count), "n") + Cell(FormatUtcMs(s.firstMs), "t") +
                Cell(FormatUtcMs(s.lastMs), "t") + "</tr>";
    // One row sums up the names that have no row of their own, so its first and last times belong
    // to the group as a whole.
    if (d.otherNames.count > 0)
        body += "<tr>" + Cell("(other names)") + Cell("") +
                Cell(FormatInt(d.otherNames.count), "n") + Cell(FormatUtcMs(d.otherNames.firstMs)) +
                Cell(FormatUtcMs(d.otherNames.lastMs)) + "</tr>";
    return Section("events", "Every event", body + "</table></div>", true);
}

// Shows how much of the log reached the report: files read, lines skipped by reason, files that
// did not open, and app versions. Files that were read appear by file name only, the unreadable
// ones with the path that ReadLog stored.
std::string LogHealth(const ReportData& d) {
    std::string body = "<table><tr><th>files read, oldest first</th></tr>";
    for (const auto& f : d.read.files)
        body += "<tr>" + Cell(f.filename().string(), "name") + "</tr>";
    if (d.read.files.empty()) body += "<tr>" + Cell("(no log file)") + "</tr>";
    body += "</table><table><tr><th>lines skipped</th><th class=\"n\">lines</th></tr>";
    // The loop index is both the position in `faults` and the LineFault value, so the enum must
    // run from 0 without gaps and kLineFaultCount must match it.
    for (int i = 0; i < kLineFaultCount; ++i)
        body += "<tr>" + Cell(std::string(FaultText(static_cast<LineFault>(i)))) +
                Cell(FormatInt(d.read.faults[i]), "n") + "</tr>";
    // Lines left out by the start date are not damaged, so they are counted apart and shown only
    // if a start date was given.
    if (d.sinceMs)
        body += "<tr>" + Cell("before " + FormatUtcMs(*d.sinceMs)) +
                Cell(FormatInt(d.linesBeforeSince), "n") + "</tr>";
    body += "</table>";
    for (const auto& f : d.read.unreadable) body += "<p>Could not read " + EscapeHtml(f) + ".</p>";
    if (!d.versions.empty()) {
        body += "<p>App versions:";
        for (const auto& v : d.versions) body += " " + EscapeHtml(v);
        body += "</p>";
    }
    return Section("log", "The log", body);
}

// Fixed text that does not depend on the data. When a new event fills one of these gaps, its entry
// has to be removed by hand, along with any matching remark in the sections above.
std::string Missing() {
    return Section(
        "missing", "Numbers that need new events",
        "<ul><li>Session length: no end-of-session event; a session ends at its last line.</li>"
        "<li>Play time per game per day: the games report their minutes only at 1, 3, 5 and "
        "every 10.</li><li>Score of a run that was restarted without a game over.</li>"
        "<li>Largest block over time: only the current value in the save record.</li>"
        "<li>Combo lengths: only the dynamite bonus of a combo is logged.</li>"
        "<li>Dynamite and wildcard use over time and rewards of rewarded ads: only totals in "
        "the save record.</li><li>Continued game overs: taken from play after a game over.</li>"
        "<li>Bricks rounds reached per game and balls per round: only the save record.</li>"
        "<li>Achievements other than high-score thresholds.</li></ul>");
}
}  // namespace

// Needs no earlier call and changes nothing in `d`. An empty log only changes the header line: all
// sections are still written, so the page keeps the same layout and section ids.
std::string RenderHtml(const ReportData& d) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
        "<title>Zentak analytics report</title><style>";
    page += kStyle;
    page += "</style></head><body><header><h1>Zentak analytics report</h1>";
    if (d.Empty())
        page += "<p id=\"empty\">No data yet: the analytics log is empty or missing.</p>";
    else
        page += "<p>" + Count(d.read.lines, "line") + " from " +
                Count(static_cast<int64_t>(d.read.files.size()), "file") + ".</p>";
    page += "</header><main>\n";
    // The order of this sum is the order on the page. Each call returns a complete section, so
    // they can be moved without touching one another.
    page += Summary(d) + Sessions(d) + Playtime(d) + Merge(d) + Bricks(d) + Ads(d) +
            Achievements(d) + Rating(d) + Events(d) + LogHealth(d) + Missing();
    page += "</main></body></html>\n";
    return page;
}

}  // namespace report
