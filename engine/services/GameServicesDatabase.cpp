/*
 * Stores profiles, scores, achievements and saved games in one SQLite file, reached through the
 * connection in _db. Open has to succeed first: Inspect decides whether the file is usable,
 * Migrate brings its schema up to date, and an unusable file is replaced once by a new one. After
 * that the methods prepare a Stmt, bind their values and read rows or run it. Without a connection
 * a Stmt stays empty, so queries find nothing and writes do nothing. Saved games carry a version
 * number, by which stale commits go to a conflict table until ResolveByLongestPlaytime settles
 * them.
 */
#include "engine/services/GameServicesDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"

namespace engine {

namespace {

// Key and value of the meta row that marks the file as this program's: Migrate writes it and
// Inspect looks for it.
constexpr const char* kOwnerKey = "owner";
constexpr const char* kOwner = "zentak-game-services";

// Schema steps: entry i takes the file from version i to version i + 1.
constexpr const char* kMigrations[] = {
    // 1: profiles, every score, achievements, saved games.
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE profiles (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
    " created_ms INTEGER NOT NULL, last_sign_in_ms INTEGER NOT NULL);"
    "CREATE TABLE scores (id INTEGER PRIMARY KEY AUTOINCREMENT, profile_id INTEGER NOT NULL,"
    " board TEXT NOT NULL, score INTEGER NOT NULL, time_ms INTEGER NOT NULL);"
    "CREATE TABLE achievements (profile_id INTEGER NOT NULL, achievement TEXT NOT NULL,"
    " percent REAL NOT NULL, unlocked_ms INTEGER, PRIMARY KEY (profile_id, achievement));"
    "CREATE TABLE saved_games (profile_id INTEGER NOT NULL, name TEXT NOT NULL,"
    " description TEXT NOT NULL, played_ms INTEGER NOT NULL, modified_ms INTEGER NOT NULL,"
    " data BLOB NOT NULL, version INTEGER NOT NULL, PRIMARY KEY (profile_id, name));",
    // 2: versions committed from stale handles, and ranking by board.
    "CREATE TABLE saved_game_conflicts (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " profile_id INTEGER NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL,"
    " played_ms INTEGER NOT NULL, modified_ms INTEGER NOT NULL, data BLOB NOT NULL);"
    "CREATE INDEX scores_by_board ON scores (board, profile_id, score);",
};
// Migrate indexes the steps by version up to kSchemaVersion, so with a step missing it would read
// past the end of the table.
static_assert(std::size(kMigrations) == GameServicesDatabase::kSchemaVersion);

int64_t ToMs(ServicesClock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
ServicesClock::time_point FromMs(int64_t ms) {
    return ServicesClock::time_point(std::chrono::milliseconds(ms));
}

// One prepared statement; values bound by position, finalized on scope exit.
class Stmt {
public:
    // A quiet statement leaves the failure to its caller (a file being checked).
    Stmt(sqlite3* db, const char* sql, bool quiet = false) : _db(db) {
        // Without a connection or after a failed prepare _stmt stays null. Bind then does nothing
        // and Row and Done return false, so a caller may bind first and test only the result. The
        // column readers are for use after Row has given true.
        if (db && sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
            if (!quiet) Log::Error(std::string("game services: ") + sqlite3_errmsg(db));
            _stmt = nullptr;
        }
    }
    ~Stmt() { sqlite3_finalize(_stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    explicit operator bool() const { return _stmt != nullptr; }
    Stmt& Bind(int i, int64_t v) {
        if (_stmt) sqlite3_bind_int64(_stmt, i, v);
        return *this;
    }
    Stmt& Bind(int i, double v) {
        if (_stmt) sqlite3_bind_double(_stmt, i, v);
        return *this;
    }
    // SQLITE_TRANSIENT has SQLite copy the bytes at once, so the viewed text need not outlive the
    // call.
    Stmt& Bind(int i, std::string_view v) {
        if (_stmt)
            sqlite3_bind_text(_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Bind(int i, const Bytes& v) {
        // SQLite binds a null pointer as NULL, which the data columns forbid. An empty vector may
        // hand one out, so it is bound as the address of an empty string with length 0.
        if (_stmt)
            sqlite3_bind_blob64(_stmt, i, v.empty() ? "" : static_cast<const void*>(v.data()),
                                v.size(), SQLITE_TRANSIENT);
        return *this;
    }
    bool Row() { return _stmt && sqlite3_step(_stmt) == SQLITE_ROW; }
    // For statements that return no rows: an outcome other than SQLITE_DONE, such as a broken
    // constraint, is logged and gives false.
    bool Done() {
        if (!_stmt) return false;
        const int rc = sqlite3_step(_stmt);
        if (rc == SQLITE_DONE) return true;
        Log::Error(std::string("game services: ") + sqlite3_errmsg(_db));
        return false;
    }
    int64_t Int(int c) const { return sqlite3_column_int64(_stmt, c); }
    double Real(int c) const { return sqlite3_column_double(_stmt, c); }
    bool IsNull(int c) const { return sqlite3_column_type(_stmt, c) == SQLITE_NULL; }
    std::string Text(int c) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, c));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(_stmt, c)))
                 : std::string();
    }
    Bytes Blob(int c) const {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(_stmt, c));
        return p ? Bytes(p, p + sqlite3_column_bytes(_stmt, c)) : Bytes();
    }

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
};

// Runs one or more statements from one text and stops at the first that fails; `why` is written
// only then.
bool Exec(sqlite3* db, const char* sql, std::string& why) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    why = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    return false;
}

GameProfile ReadProfile(const Stmt& s) {
    return {.id = s.Int(0),
            .name = s.Text(1),
            .created = FromMs(s.Int(2)),
            .lastSignIn = FromMs(s.Int(3))};
}

// ReadMetadata takes these by position, so the two change together. length(data) gives the size in
// bytes without handing out the contents.
constexpr const char* kSavedGameColumns =
    "name, description, played_ms, modified_ms, length(data), version";
SavedGameMetadata ReadMetadata(const Stmt& s) {
    return {.fileName = s.Text(0),
            .description = s.Text(1),
            .totalPlayedTime = std::chrono::milliseconds(s.Int(2)),
            .lastModified = FromMs(s.Int(3)),
            .bytes = s.Int(4),
            .version = s.Int(5),
            .isOpen = false};
}

}  // namespace

GameServicesDatabase::~GameServicesDatabase() {
    Close();
}

void GameServicesDatabase::Close() {
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

bool GameServicesDatabase::OpenFile(std::string& why) {
    Close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(_file.string().c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can return a handle even when opening fails: it carries the message and still has to
    // be closed, in that order. It is null when there was no memory for it.
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "no memory";
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 2000);
    // The score history only grows and a ranking reads all of a board's rows, so the default
    // cache of 2 MB would fill with it; a few hundred kB hold what is read again.
    sqlite3_exec(db, "PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
    _db = db;
    return true;
}

// Opening does not yet read the file, so damage or foreign content first shows here. The checks go
// from integrity to schema version to owner mark. Version 0 with no tables is Fresh; version 1
// with the mark is Ours and left for Migrate to raise; version 3 is newer than this build knows
// and Bad. The statements are quiet because Open gets the reason in `why` and logs it.
GameServicesDatabase::Check GameServicesDatabase::Inspect(std::string& why) {
    {
        Stmt check(_db, "PRAGMA quick_check", true);
        if (!check || !check.Row()) {
            why = sqlite3_errmsg(_db);
            return Check::Bad;
        }
        if (check.Text(0) != "ok") {
            why = "integrity check: " + check.Text(0);
            return Check::Bad;
        }
    }
    Stmt version(_db, "PRAGMA user_version", true);
    const int64_t v = version && version.Row() ? version.Int(0) : -1;
    // user_version is 0 in a file that never set it, so the table count tells an empty file from a
    // foreign one.
    if (v == 0) {
        Stmt tables(_db, "SELECT count(*) FROM sqlite_master", true);
        if (tables && tables.Row() && tables.Int(0) == 0) return Check::Fresh;
        why = "a database of another program";
        return Check::Bad;
    }
    if (v < 0 || v > kSchemaVersion) {
        why = "schema version " + FormatInt(v) + ", this build knows up to " +
              FormatInt(kSchemaVersion);
        return Check::Bad;
    }
    Stmt owner(_db, "SELECT value FROM meta WHERE key = ?", true);
    if (!owner || !owner.Bind(1, std::string_view(kOwnerKey)).Row() || owner.Text(0) != kOwner) {
        why = "a database of another program";
        return Check::Bad;
    }
    return Check::Ours;
}

// Runs the steps the file still lacks: from version 0 both, from version 1 only entry 1, and at
// version 2 none.
bool GameServicesDatabase::Migrate(std::string& why) {
    Stmt version(_db, "PRAGMA user_version");
    int64_t v = version && version.Row() ? version.Int(0) : 0;
    for (; v < kSchemaVersion; ++v) {
        // Each step and its version mark commit together.
        const std::string step = std::string("BEGIN;") + kMigrations[v] +
                                 "PRAGMA user_version = " + FormatInt(v + 1) + ";";
        // A step that fails midway leaves its transaction open, so it is rolled back; the separate
        // string keeps the first failure in `why`.
        if (!Exec(_db, step.c_str(), why)) {
            std::string ignored;
            Exec(_db, "ROLLBACK", ignored);
            return false;
        }
        // The meta table exists only since this first step, and the mark belongs to the same
        // transaction as version 1.
        if (v == 0) SetMeta(kOwnerKey, kOwner);
        if (!Exec(_db, "COMMIT", why)) return false;
    }
    return true;
}

// Renames the file to the first free name: games.db becomes games.db.damaged-1, or damaged-2 when
// that is taken. _movedAside is set only on success, and Open reads it to decide whether a second
// attempt makes sense.
void GameServicesDatabase::MoveAside(const std::string& why) {
    // The connection has to let go first, since some systems refuse to rename an open file.
    Close();
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = _file;
        aside += ".damaged-" + FormatInt(n);
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(_file, aside, ec);
        if (!ec) {
            _movedAside = aside;
            Log::Error("game services: " + _file.string() + " is unusable (" + why +
                       "); moved to " + aside.filename().string() + ", starting a new one");
            return;
        }
        break;
    }
    Log::Error("game services: " + _file.string() + " is unusable (" + why +
               ") and could not be moved aside: " + ec.message());
}

// Makes at most two attempts. A file that cannot be opened, checked or migrated is moved aside,
// and the second attempt creates a new one at the same path. If nothing could be moved, or the
// second attempt fails too, the connection is closed and the result is false.
bool GameServicesDatabase::Open(const std::filesystem::path& file) {
    _file = file;
    _movedAside.clear();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string why;
        if (OpenFile(why)) {
            const Check check = Inspect(why);
            if (check != Check::Bad && Migrate(why)) return true;
        }
        if (attempt == 0 && std::filesystem::exists(_file, ec)) {
            MoveAside(why);
            if (!_movedAside.empty()) continue;
        }
        Close();
        Log::Error("game services: cannot open " + _file.string() + ": " + why);
        return false;
    }
    return false;
}

std::optional<std::string> GameServicesDatabase::Meta(std::string_view key) const {
    Stmt s(_db, "SELECT value FROM meta WHERE key = ?");
    s.Bind(1, key);
    if (s.Row()) return s.Text(0);
    return std::nullopt;
}

void GameServicesDatabase::SetMeta(std::string_view key, std::string_view value) {
    Stmt s(_db,
           "INSERT INTO meta (key, value) VALUES (?, ?) "
           "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    s.Bind(1, key).Bind(2, value).Done();
}

void GameServicesDatabase::DeleteMeta(std::string_view key) {
    Stmt s(_db, "DELETE FROM meta WHERE key = ?");
    s.Bind(1, key).Done();
}

std::optional<GameProfile> GameServicesDatabase::CreateProfile(std::string_view name,
                                                               ServicesClock::time_point now) {
    Stmt s(_db, "INSERT INTO profiles (name, created_ms, last_sign_in_ms) VALUES (?, ?, ?)");
    if (!s.Bind(1, name).Bind(2, ToMs(now)).Bind(3, ToMs(now)).Done()) return std::nullopt;
    return Profile(sqlite3_last_insert_rowid(_db));
}

std::vector<GameProfile> GameServicesDatabase::Profiles() const {
    std::vector<GameProfile> out;
    Stmt s(_db, "SELECT id, name, created_ms, last_sign_in_ms FROM profiles ORDER BY id");
    while (s.Row()) out.push_back(ReadProfile(s));
    return out;
}

std::optional<GameProfile> GameServicesDatabase::Profile(int64_t id) const {
    Stmt s(_db, "SELECT id, name, created_ms, last_sign_in_ms FROM profiles WHERE id = ?");
    s.Bind(1, id);
    if (s.Row()) return ReadProfile(s);
    return std::nullopt;
}

void GameServicesDatabase::TouchSignIn(int64_t id, ServicesClock::time_point now) {
    Stmt s(_db, "UPDATE profiles SET last_sign_in_ms = ? WHERE id = ?");
    s.Bind(1, ToMs(now)).Bind(2, id).Done();
}

bool GameServicesDatabase::AddScore(int64_t profile, std::string_view board, int64_t score,
                                    ServicesClock::time_point now) {
    Stmt s(_db, "INSERT INTO scores (profile_id, board, score, time_ms) VALUES (?, ?, ?, ?)");
    return s.Bind(1, profile).Bind(2, board).Bind(3, score).Bind(4, ToMs(now)).Done();
}

std::vector<std::string> GameServicesDatabase::Boards() const {
    std::vector<std::string> out;
    Stmt s(_db, "SELECT DISTINCT board FROM scores ORDER BY board");
    while (s.Row()) out.push_back(s.Text(0));
    return out;
}

// Gives one row per profile: its best score, the number of its reports and the earliest time it
// reached that best. Rows run from high to low score, equal ones by profile id.
std::vector<LeaderboardRow> GameServicesDatabase::Ranking(std::string_view board, int limit) const {
    std::vector<LeaderboardRow> out;
    Stmt s(_db,
           "SELECT p.id, p.name, best.score, best.reports,"
           " (SELECT min(time_ms) FROM scores t WHERE t.board = ?1 AND t.profile_id = p.id"
           "  AND t.score = best.score)"
           " FROM (SELECT profile_id, max(score) AS score, count(*) AS reports FROM scores"
           "       WHERE board = ?1 GROUP BY profile_id) best"
           " JOIN profiles p ON p.id = best.profile_id"
           " ORDER BY best.score DESC, p.id LIMIT ?2");
    // SQLite reads a negative LIMIT as none, so a limit of 0 or less returns the whole board.
    s.Bind(1, board).Bind(2, static_cast<int64_t>(limit > 0 ? limit : -1));
    while (s.Row()) {
        LeaderboardRow row{.rank = static_cast<int>(out.size()) + 1,
                           .profileId = s.Int(0),
                           .profileName = s.Text(1),
                           .score = s.Int(2),
                           .reports = static_cast<int>(s.Int(3)),
                           .time = FromMs(s.Int(4))};
        // Equal scores share a rank and the next one skips ahead: 50, 40, 40, 30 get ranks 1, 2,
        // 2, 4.
        if (!out.empty() && out.back().score == row.score) row.rank = out.back().rank;
        out.push_back(std::move(row));
    }
    return out;
}

// Stored progress does not go back: 60 followed by 40 stays 60. The unlock time is set by the
// first report that reaches 100 and then kept, because coalesce prefers the stored value; a report
// below 100 offers NULL there.
bool GameServicesDatabase::ReportAchievement(int64_t profile, std::string_view id, double percent,
                                             ServicesClock::time_point now) {
    percent = std::clamp(percent, 0.0, 100.0);
    Stmt s(_db,
           "INSERT INTO achievements (profile_id, achievement, percent, unlocked_ms)"
           " VALUES (?1, ?2, ?3, CASE WHEN ?3 >= 100 THEN ?4 END)"
           " ON CONFLICT (profile_id, achievement) DO UPDATE SET"
           " percent = max(percent, excluded.percent),"
           " unlocked_ms = coalesce(unlocked_ms, excluded.unlocked_ms)");
    return s.Bind(1, profile).Bind(2, id).Bind(3, percent).Bind(4, ToMs(now)).Done();
}

std::vector<AchievementState> GameServicesDatabase::Achievements(int64_t profile) const {
    std::vector<AchievementState> out;
    Stmt s(_db,
           "SELECT achievement, percent, unlocked_ms FROM achievements"
           " WHERE profile_id = ? ORDER BY achievement");
    s.Bind(1, profile);
    while (s.Row()) {
        AchievementState a{.id = s.Text(0), .percent = s.Real(1)};
        if (!s.IsNull(2)) a.unlocked = FromMs(s.Int(2));
        out.push_back(std::move(a));
    }
    return out;
}

std::optional<SavedGameMetadata> GameServicesDatabase::FindSavedGame(int64_t profile,
                                                                     std::string_view name) const {
    Stmt s(_db, (std::string("SELECT ") + kSavedGameColumns +
                 " FROM saved_games WHERE profile_id = ? AND name = ?")
                    .c_str());
    s.Bind(1, profile).Bind(2, name);
    if (s.Row()) return ReadMetadata(s);
    return std::nullopt;
}

// A new save starts at version 1 with no data. The primary key on profile and name makes a second
// insert of the same name fail, which gives nullopt.
std::optional<SavedGameMetadata> GameServicesDatabase::CreateSavedGame(
    int64_t profile, std::string_view name, ServicesClock::time_point now) {
    Stmt s(_db,
           "INSERT INTO saved_games (profile_id, name, description, played_ms, modified_ms,"
           " data, version) VALUES (?, ?, '', 0, ?, x'', 1)");
    if (!s.Bind(1, profile).Bind(2, name).Bind(3, ToMs(now)).Done()) return std::nullopt;
    return FindSavedGame(profile, name);
}

std::optional<Bytes> GameServicesDatabase::ReadSavedGame(int64_t profile,
                                                         std::string_view name) const {
    Stmt s(_db, "SELECT data FROM saved_games WHERE profile_id = ? AND name = ?");
    s.Bind(1, profile).Bind(2, name);
    if (s.Row()) return s.Blob(0);
    return std::nullopt;
}

// `base` is the metadata the caller started from. While its version matches the stored one, the
// save is overwritten and its version raised by 1; otherwise the data goes to saved_game_conflicts
// and the stored save stays as it was. With version 3 in `base` and 4 in the row, the commit is a
// conflict. Fields absent from `update` are taken from `base`, and a save that does not exist
// gives nullopt.
std::optional<SavedGameMetadata> GameServicesDatabase::CommitSavedGame(
    int64_t profile, const SavedGameMetadata& base, const SavedGameMetadataUpdate& update,
    const Bytes& data, ServicesClock::time_point now) {
    const auto stored = FindSavedGame(profile, base.fileName);
    if (!stored) return std::nullopt;
    const std::string description = update.description.value_or(base.description);
    const int64_t played = update.playedTime.value_or(base.totalPlayedTime).count();
    if (stored->version != base.version) {
        Stmt s(_db,
               "INSERT INTO saved_game_conflicts (profile_id, name, description, played_ms,"
               " modified_ms, data) VALUES (?, ?, ?, ?, ?, ?)");
        if (!s.Bind(1, profile)
                 .Bind(2, base.fileName)
                 .Bind(3, description)
                 .Bind(4, played)
                 .Bind(5, ToMs(now))
                 .Bind(6, data)
                 .Done())
            return std::nullopt;
        // The result describes what was set aside but keeps the old version, so another commit
        // from it is a conflict again while the stored version differs.
        SavedGameMetadata written = base;
        written.description = description;
        written.totalPlayedTime = std::chrono::milliseconds(played);
        written.lastModified = now;
        written.bytes = static_cast<int64_t>(data.size());
        return written;
    }
    Stmt s(_db,
           "UPDATE saved_games SET description = ?, played_ms = ?, modified_ms = ?,"
           " data = ?, version = version + 1 WHERE profile_id = ? AND name = ?");
    if (!s.Bind(1, description)
             .Bind(2, played)
             .Bind(3, ToMs(now))
             .Bind(4, data)
             .Bind(5, profile)
             .Bind(6, base.fileName)
             .Done())
        return std::nullopt;
    return FindSavedGame(profile, base.fileName);
}

int GameServicesDatabase::ConflictCount(int64_t profile, std::string_view name) const {
    Stmt s(_db, "SELECT count(*) FROM saved_game_conflicts WHERE profile_id = ? AND name = ?");
    s.Bind(1, profile).Bind(2, name);
    return s.Row() ? static_cast<int>(s.Int(0)) : 0;
}

// Settles a save by play time and returns how many conflicts there were, or 0 when there was
// nothing to do or a step failed. With 500 ms stored and conflicts of 300, 900 and 900, the later
// 900 wins by its higher id, the version goes up by 1 and the result is 3.
int GameServicesDatabase::ResolveByLongestPlaytime(int64_t profile, std::string_view name) {
    const int conflicts = ConflictCount(profile, name);
    if (conflicts == 0) return 0;
    std::string why;
    if (!Exec(_db, "BEGIN", why)) return 0;
    // The longest conflicting version replaces the stored one when it played longer.
    Stmt best(_db,
              "SELECT id, description, played_ms, modified_ms, data FROM saved_game_conflicts"
              " WHERE profile_id = ? AND name = ? ORDER BY played_ms DESC, id DESC LIMIT 1");
    best.Bind(1, profile).Bind(2, name);
    bool ok = best.Row();
    if (ok) {
        Stmt replace(_db,
                     "UPDATE saved_games SET description = ?, played_ms = ?, modified_ms = ?,"
                     " data = ?, version = version + 1"
                     " WHERE profile_id = ? AND name = ? AND played_ms < ?");
        // When the stored save played as long or longer, the played_ms condition matches no row.
        // That still counts as done, so the conflicts are dropped and the stored save stays.
        ok = replace.Bind(1, best.Text(1))
                 .Bind(2, best.Int(2))
                 .Bind(3, best.Int(3))
                 .Bind(4, best.Blob(4))
                 .Bind(5, profile)
                 .Bind(6, name)
                 .Bind(7, best.Int(2))
                 .Done();
    }
    Stmt drop(_db, "DELETE FROM saved_game_conflicts WHERE profile_id = ? AND name = ?");
    // After a failure above, the delete is skipped and the transaction rolled back, which keeps
    // the conflicting versions.
    ok = ok && drop.Bind(1, profile).Bind(2, name).Done();
    Exec(_db, ok ? "COMMIT" : "ROLLBACK", why);
    return ok ? conflicts : 0;
}

std::vector<SavedGameMetadata> GameServicesDatabase::SavedGames(int64_t profile) const {
    std::vector<SavedGameMetadata> out;
    Stmt s(_db, (std::string("SELECT ") + kSavedGameColumns +
                 " FROM saved_games WHERE profile_id = ? ORDER BY name")
                    .c_str());
    s.Bind(1, profile);
    while (s.Row()) out.push_back(ReadMetadata(s));
    return out;
}

// Conflicts go too, or they would attach to a later save of the same name.
bool GameServicesDatabase::DeleteSavedGame(int64_t profile, std::string_view name) {
    Stmt conflicts(_db, "DELETE FROM saved_game_conflicts WHERE profile_id = ? AND name = ?");
    conflicts.Bind(1, profile).Bind(2, name).Done();
    Stmt game(_db, "DELETE FROM saved_games WHERE profile_id = ? AND name = ?");
    // sqlite3_changes counts the rows of the latest finished statement, here the delete from
    // saved_games, so false can also mean that there was no such save.
    return game.Bind(1, profile).Bind(2, name).Done() && sqlite3_changes(_db) > 0;
}

}  // namespace engine
