#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/foundation/save/AnalyticsData.h"
#include "game/foundation/save/GameDataBricksBreaker.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/report/AnalyticsLog.h"

// What the report shows, added up from the log line by line: nothing here grows with the
// number of lines, only with sessions, runs, days and distinct names.
namespace report {

inline constexpr std::string_view kMergeTag = "Zentak";
inline constexpr std::string_view kBricksTag = "BricksBreaker";

struct Session {
    int64_t startMs = 0;
    int64_t endMs = 0;              // time of its last line
    std::optional<int64_t> number;  // the "session_count" value that opened it
    bool beforeLog = false;         // its start is not in the log
};

// From a start (or the first merge event) to the next restart.
struct MergeRun {
    int64_t startMs = 0;
    int64_t endMs = 0;
    std::optional<int64_t> score;  // the last game-over score of the run
    int gameOvers = 0;
    int continued = 0;  // game overs after which the run went on
    bool restarted = false;
    bool pendingGameOver = false;
};

struct NameStats {
    int64_t count = 0;
    int64_t firstMs = 0;  // earliest
    int64_t lastMs = 0;   // latest
};

struct TimedText {
    int64_t ms = 0;
    std::string text;
};

// The current save records, where they exist.
struct SaveSnapshot {
    std::optional<GameDataZentak> merge;
    std::optional<GameDataBricksBreaker> bricks;
    std::optional<AnalyticsData> analytics;
};

struct ReportData {
    ReadSummary read;
    std::optional<int64_t> sinceMs;
    int64_t linesBeforeSince = 0;
    std::optional<int64_t> firstMs, lastMs;  // earliest and latest line
    std::set<std::string> versions;

    // The newest kKept sessions and runs one by one; the totals count them all.
    static constexpr size_t kKept = 60;
    std::deque<Session> sessions;
    int64_t sessionCount = 0;
    int64_t sessionMsTotal = 0;
    int64_t sessionMsLongest = 0;
    bool firstSessionBeforeLog = false;
    std::map<int64_t, int64_t> sessionsPerDay;  // day -> sessions started
    std::map<int64_t, int64_t> minutesPerDay;   // day -> "total_playtime" minute ticks
    // game tag -> day -> minutes, from the growth of each game's reported playtime
    std::map<std::string, std::map<int64_t, int64_t>> gameMinutesPerDay;

    std::deque<MergeRun> runs;
    int64_t runCount = 0;
    int64_t gameOvers = 0;
    int64_t continuedGameOvers = 0;
    int64_t runsWithoutScore = 0;
    std::map<int64_t, int64_t> comboBonuses;  // dynamite bonus -> chains that paid it
    std::optional<int64_t> firstDynamiteMs;
    int64_t emptyBlockHints = 0;
    int64_t dynamiteOnEmptyHint = 0;

    // "interstitial" / "rewarded" -> day -> ads
    std::map<std::string, std::map<int64_t, int64_t>> adsPerKindDay;
    std::vector<TimedText> achievements;  // "highscore_…" thresholds, in time order
    int64_t rateLiked = 0, rateDisliked = 0, rateLater = 0;
    std::map<std::string, int64_t> ratings;

    // (kind, name) -> counts; names past kMaxNames are added up in `otherNames`.
    std::map<std::pair<std::string, std::string>, NameStats> names;
    NameStats otherNames;

    SaveSnapshot saves;

    int64_t AdsOfKind(const std::string& kind) const;
    // No line at all (after --since).
    bool Empty() const { return !firstMs; }
};

class ReportBuilder {
public:
    static constexpr size_t kMaxNames = 5000;

    explicit ReportBuilder(std::optional<int64_t> sinceMs = std::nullopt);
    void Add(const LogLine& line);
    ReportData Finish(ReadSummary read, SaveSnapshot saves);

private:
    void AddPlaytime(const LogLine& line);
    void AddMerge(const LogLine& line);
    MergeRun& OpenRun(int64_t ms);
    void StartSession(const Session& session);
    void CloseSession();
    void CloseRun();

    ReportData _data;
    std::map<std::string, int64_t> _lastGameMinutes;  // tag -> last reported minutes
};

// Reads `logFile` (with its set-aside files) and the save records.
ReportData BuildReport(const std::filesystem::path& logFile, std::optional<int64_t> sinceMs);
// The records through the save storage as configured; missing ones stay empty.
SaveSnapshot LoadSaves();

}  // namespace report
