/*
 * Folds log lines into the totals that the report shows. BuildReport feeds each line from ReadLog
 * to ReportBuilder::Add, which counts the name, extends the current session and hands playtime and
 * merge events to their own helpers. The newest session and the newest run are the open ones and
 * carry state from line to line, so the result depends on the order in which lines arrive. Finish
 * comes last and once: it closes what is still open, adds the read summary and save records, and
 * moves the data out.
 */
#include "game/report/ReportData.h"

#include <algorithm>
#include <type_traits>

#include "engine/core/NumberText.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"

namespace report {
namespace {
constexpr std::string_view kPlaytimePrefix = "playtime_tag_";

// "…_<digits>" at the end of `text`: the number and the text before "_".
std::optional<std::pair<std::string_view, int64_t>> TrailingNumber(std::string_view text) {
    // "combo_bonus_3" gives "combo_bonus" and 3. Nothing after the last "_", or something that is
    // no number there, gives no result.
    const size_t cut = text.rfind('_');
    if (cut == std::string_view::npos || cut + 1 == text.size()) return std::nullopt;
    const auto n = engine::ParseInt(text.substr(cut + 1));
    if (!n || *n < 0) return std::nullopt;
    return std::pair{text.substr(0, cut), *n};
}

// Decides which names reach AddMerge, so a new branch there also needs its name here. The last
// prefix covers both "first_empty_block" names that AddMerge tells apart.
bool IsMergePlay(std::string_view name) {
    return name == "game_over" || name.starts_with("combo_bonus_") ||
           name == "first_use_dynamite" || name.starts_with("first_empty_block");
}
}  // namespace

int64_t ReportData::AdsOfKind(const std::string& kind) const {
    int64_t n = 0;
    if (auto it = adsPerKindDay.find(kind); it != adsPerKindDay.end())
        for (const auto& [day, count] : it->second) n += count;
    return n;
}

ReportBuilder::ReportBuilder(std::optional<int64_t> sinceMs) {
    _data.sinceMs = sinceMs;
}

// The order matters: a session is opened before anything is booked to it, and a line before the
// limit must leave no trace in the totals apart from its own count.
void ReportBuilder::Add(const LogLine& line) {
    if (_data.sinceMs && line.timeMs < *_data.sinceMs) {
        // Earlier lines only give the playtime counters their starting point.
        ++_data.linesBeforeSince;
        if (line.kind == LogLine::Kind::Event && line.name.starts_with(kPlaytimePrefix))
            AddPlaytime(line);
        return;
    }
    // Earliest and latest, not first and last: runs of a headless build each start their
    // simulated clock at the same moment.
    if (!_data.firstMs || line.timeMs < *_data.firstMs) _data.firstMs = line.timeMs;
    if (!_data.lastMs || line.timeMs > *_data.lastMs) _data.lastMs = line.timeMs;
    if (!line.appVersion.empty()) _data.versions.insert(line.appVersion);

    // The kind is part of the key, so an event and a user property of the same name are counted
    // apart.
    const std::pair<std::string, std::string> key{
        line.kind == LogLine::Kind::Event ? "event" : "user property", line.name};
    auto named = _data.names.find(key);
    NameStats* stats = nullptr;
    if (named != _data.names.end()) {
        // Known names are looked up before the limit is tested, so they keep counting when the map
        // is full; only new names go to the shared entry.
        stats = &named->second;
    } else if (_data.names.size() < kMaxNames) {
        stats = &_data.names.emplace(key, NameStats{0, line.timeMs, line.timeMs}).first->second;
    } else {
        stats = &_data.otherNames;
        // The shared entry starts with zero times, and a zero would win the minimum below, so its
        // first line sets both.
        if (stats->count == 0) stats->firstMs = stats->lastMs = line.timeMs;
    }
    ++stats->count;
    stats->firstMs = std::min(stats->firstMs, line.timeMs);
    stats->lastMs = std::max(stats->lastMs, line.timeMs);

    const int64_t day = DayOf(line.timeMs);
    if (line.kind == LogLine::Kind::UserProperty) {
        // Set at a start just before the session count: they belong to the next session.
        if (line.name == "reg_day" || line.name == "days_in_game") return;
        if (line.name == "session_count") {
            Session session;
            // Start and end are equal at first; later lines move the end. A session with no
            // further line lasts 0 ms.
            session.startMs = session.endMs = line.timeMs;
            if (line.value) session.number = engine::ParseInt(*line.value);
            StartSession(session);
            ++_data.sessionsPerDay[day];
            return;
        }
    }
    if (_data.sessions.empty()) {
        // The log begins inside a session (an earlier file was dropped).
        _data.firstSessionBeforeLog = true;
        StartSession({line.timeMs, line.timeMs, std::nullopt, true});
    }
    // A session thus ends at its last line, and idle time before the next start is not counted.
    _data.sessions.back().endMs = line.timeMs;
    if (line.kind != LogLine::Kind::Event) return;

    const std::string& name = line.name;
    if (name == "total_playtime") {
        ++_data.minutesPerDay[day];
    } else if (name.starts_with(kPlaytimePrefix)) {
        AddPlaytime(line);
    } else if (name == "start_new_game" || IsMergePlay(name)) {
        AddMerge(line);
    } else if (name == "ads_viewed") {
        // A line that has both parameters counts once for each kind.
        for (const char* kind : {"interstitial", "rewarded"})
            if (line.Parameter(kind)) ++_data.adsPerKindDay[kind][day];
    } else if (name.starts_with("highscore_")) {
        // 10 is the length of "highscore_": "highscore_500" is kept as "500".
        _data.achievements.push_back({line.timeMs, name.substr(10)});
    } else if (name == "rate_us_liked") {
        ++_data.rateLiked;
    } else if (name == "rate_us_disliked") {
        ++_data.rateDisliked;
    } else if (name == "rate_us_later") {
        ++_data.rateLater;
    } else if (name == "rate_us_rating") {
        const LogParameter* rating = line.Parameter("rating");
        // A rating event without its parameter is still counted, under "?".
        ++_data.ratings[rating ? rating->text : "?"];
    }
}

// Turns the running playtime total of a game into minutes per day. It also runs for lines before
// the limit, where it only updates the last known total.
void ReportBuilder::AddPlaytime(const LogLine& line) {
    // "playtime_tag_<tag>" with "minutes", or "playtime_tag_<tag>_hours_<h>"; the
    // "playtime_tag_<tag>_<minutes>" twin of the first says nothing new.
    const std::string_view rest = std::string_view(line.name).substr(kPlaytimePrefix.size());
    std::string tag;
    int64_t minutes = 0;
    if (const LogParameter* p = line.Parameter("minutes"); p && p->number) {
        tag = rest;
        minutes = static_cast<int64_t>(*p->number);
    } else if (auto hours = TrailingNumber(rest); hours && hours->first.ends_with("_hours")) {
        // 6 is the length of "_hours". "playtime_tag_Zentak_hours_2" leaves "Zentak_hours" and 2,
        // hence tag "Zentak" and 120 minutes.
        tag = hours->first.substr(0, hours->first.size() - 6);
        minutes = hours->second * 60;
    } else {
        return;
    }
    if (tag.empty()) return;
    // A tag seen for the first time starts at 0, so its whole first total counts as growth. Totals
    // of 30, 45 and 10 add 30, 15 and, after the reset, 10 minutes.
    int64_t& last = _lastGameMinutes[tag];
    // A smaller count means the record was reset (a new install): count from there.
    const int64_t grown = minutes >= last ? minutes - last : minutes;
    // Stored before the limit is tested: with 30 minutes before it and 45 after it, only 15 are
    // booked.
    last = minutes;
    if (_data.sinceMs && line.timeMs < *_data.sinceMs) return;
    if (grown > 0) _data.gameMinutesPerDay[tag][DayOf(line.timeMs)] += grown;
}

void ReportBuilder::StartSession(const Session& session) {
    // The previous session must be added to the totals while it is still the last element. By the
    // time it is dropped from the front, it has long been counted.
    CloseSession();
    ++_data.sessionCount;
    _data.sessions.push_back(session);
    if (_data.sessions.size() > ReportData::kKept) _data.sessions.pop_front();
}

void ReportBuilder::CloseSession() {
    if (_data.sessions.empty()) return;
    const Session& last = _data.sessions.back();
    const int64_t ms = last.endMs - last.startMs;
    _data.sessionMsTotal += ms;
    _data.sessionMsLongest = std::max(_data.sessionMsLongest, ms);
}

// Returns the run that is still going, or begins one when there is none or the last was restarted.
// Dropping the oldest run leaves the returned reference valid, as a deque keeps its other elements
// in place.
MergeRun& ReportBuilder::OpenRun(int64_t ms) {
    if (_data.runs.empty() || _data.runs.back().restarted) {
        MergeRun run;
        run.startMs = run.endMs = ms;
        ++_data.runCount;
        _data.runs.push_back(run);
        if (_data.runs.size() > ReportData::kKept) _data.runs.pop_front();
    }
    return _data.runs.back();
}

// Called once for each run, at its restart or in Finish, so a run is judged only when no further
// score can come.
void ReportBuilder::CloseRun() {
    if (!_data.runs.empty() && !_data.runs.back().score) ++_data.runsWithoutScore;
}

void ReportBuilder::AddMerge(const LogLine& line) {
    const std::string& name = line.name;
    MergeRun& run = OpenRun(line.timeMs);
    run.endMs = line.timeMs;
    if (name == "start_new_game") {
        // Has to be set before OpenRun is called below, which would otherwise return this same
        // run.
        run.restarted = true;
        // A game over followed by a restart is a real end, not a continued run.
        run.pendingGameOver = false;
        CloseRun();
        // The restarted game is the next run; it starts here.
        OpenRun(line.timeMs);
        return;
    }
    // Anything but a restart after a game over shows that play went on. A second game over in a
    // row therefore counts the first as continued, then waits for its own outcome.
    if (run.pendingGameOver) {
        ++run.continued;
        ++_data.continuedGameOvers;
        run.pendingGameOver = false;
    }
    if (name == "game_over") {
        ++run.gameOvers;
        ++_data.gameOvers;
        run.pendingGameOver = true;
        // A later score replaces the earlier one; a game over without a numeric score leaves it as
        // it was.
        if (const LogParameter* score = line.Parameter("score"); score && score->number)
            run.score = static_cast<int64_t>(*score->number);
    } else if (auto bonus = TrailingNumber(name); bonus && name.starts_with("combo_bonus_")) {
        ++_data.comboBonuses[bonus->second];
    } else if (name == "first_use_dynamite") {
        if (!_data.firstDynamiteMs) _data.firstDynamiteMs = line.timeMs;
    } else if (name == "first_empty_block") {
        ++_data.emptyBlockHints;
    } else if (name == "first_empty_block_and_used_dynamite") {
        ++_data.dynamiteOnEmptyHint;
    }
}

ReportData ReportBuilder::Finish(ReadSummary read, SaveSnapshot saves) {
    CloseSession();
    CloseRun();
    ReportData data = std::move(_data);
    data.read = std::move(read);
    data.saves = std::move(saves);
    return data;
}

SaveSnapshot LoadSaves() {
    // A missing record is normal here (a game never played): ask before loading, so only a
    // damaged one is reported.
    auto load = [](auto& slot, std::string_view id, bool encrypt) {
        using Record = typename std::decay_t<decltype(slot)>::value_type;
        // The record type comes from the optional that is passed in, so one lambda serves all
        // three records.
        if (SaveStorage::Exists(id)) slot = SaveStorage::TryLoad<Record>(id, encrypt);
    };
    SaveSnapshot saves;
    load(saves.merge, SaveIds::GameDataZentak, SaveIds::GameDataZentakEncrypt);
    load(saves.bricks, SaveIds::GameDataBricksBreaker, SaveIds::GameDataBricksBreakerEncrypt);
    load(saves.analytics, SaveIds::AnalyticsData, SaveIds::AnalyticsDataEncrypt);
    return saves;
}

ReportData BuildReport(const std::filesystem::path& logFile, std::optional<int64_t> sinceMs) {
    ReportBuilder builder(sinceMs);
    // A statement of its own, so that all lines have been added before Finish moves the data out.
    ReadSummary read = ReadLog(logFile, [&](const LogLine& line) { builder.Add(line); });
    return builder.Finish(std::move(read), LoadSaves());
}

}  // namespace report
