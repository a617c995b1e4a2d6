/*
 * Keeps typed settings in an in-memory map and mirrors each change to a SQLite table. Open fills
 * the map from the file once; after that the getters read only the map, while setters and deletes
 * change the map first and the table second. A file that SQLite reports as damaged is renamed and
 * replaced by an empty one, and other failures leave the store working without a file. Everything
 * shares one Store, and both Open and Close empty its map, so values set before Open are dropped.
 */
#include "engine/core/Prefs.h"

#include <sqlite3.h>

#include <map>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

// The store keeps a cache of every key; SQLite holds the durable copy.
struct Store {
    // Null while no file is open; Persist and DeleteAll then skip the disk and the cache alone
    // holds the values.
    sqlite3* db = nullptr;
    std::map<std::string, Value, std::less<>> cache;
};

Store& GetStore() {
    static Store store;
    return store;
}

bool Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        Log::Error(std::string("prefs: ") + (error ? error : "unknown error"));
        sqlite3_free(error);
        return false;
    }
    return true;
}

// A null value means delete. A failed write is only logged: the cache keeps the new state, which
// then lasts until the store is closed or reopened.
void Persist(std::string_view key, const Value* value) {
    Store& s = GetStore();
    if (!s.db) return;
    sqlite3_stmt* stmt = nullptr;
    const char* sql = value ? "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET kind = ?2, value = ?3"
                            : "DELETE FROM prefs WHERE key = ?1";
    if (sqlite3_prepare_v2(s.db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        Log::Error(std::string("prefs: ") + sqlite3_errmsg(s.db));
        return;
    }
    // A string_view need not end in a zero byte, so the length is passed; SQLITE_TRANSIENT makes
    // SQLite take its own copy.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) {
        // The variant index is the stored kind: 0 int, 1 float, 2 string. OpenFile switches on the
        // same numbers, so reordering Value would misread existing files.
        sqlite3_bind_int(stmt, 2, static_cast<int>(value->index()));
        if (auto* i = std::get_if<int>(value))
            sqlite3_bind_int(stmt, 3, *i);
        else if (auto* f = std::get_if<float>(value))
            sqlite3_bind_double(stmt, 3, *f);
        else {
            const auto& text = std::get<std::string>(*value);
            sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
    }
    if (sqlite3_step(stmt) != SQLITE_DONE)
        Log::Error(std::string("prefs: ") + sqlite3_errmsg(s.db));
    sqlite3_finalize(stmt);
}

void Put(std::string_view key, Value value) {
    auto& cache = GetStore().cache;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(std::string(key), value).first;
    else
        it->second = value;
    Persist(key, &it->second);
}

// The pointer stays good until that key is erased or the cache is cleared; adding other keys does
// not move map nodes.
const Value* Lookup(std::string_view key) {
    auto& cache = GetStore().cache;
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : &it->second;
}

}  // namespace

namespace {
// Why the store could not be opened, and whether the file itself is bad (not a database,
// or damaged) rather than busy or out of reach.
struct OpenFailure {
    std::string why;
    bool damaged = false;
};

OpenFailure Failure(sqlite3* db) {
    const int code = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
    return {db ? sqlite3_errmsg(db) : "no memory", code == SQLITE_NOTADB || code == SQLITE_CORRUPT};
}

// Opens the file and reads every key into the cache; nothing is logged here.
std::optional<OpenFailure> OpenFile(const std::string& path) {
    Store& s = GetStore();
    s.cache.clear();
    // Even a failed open normally yields a handle. The failure paths leave it in the store, and
    // the caller must release it with CloseFile.
    if (sqlite3_open(path.c_str(), &s.db) != SQLITE_OK) return Failure(s.db);
    sqlite3_busy_timeout(s.db, 2000);
    // The value column has no declared type, so SQLite keeps what was bound: the string "42" stays
    // text.
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, value)";
    if (sqlite3_exec(s.db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return Failure(s.db);
    sqlite3_stmt* stmt = nullptr;
    // A damaged page shows up in the check or in the full read below.
    if (sqlite3_prepare_v2(s.db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK)
        return Failure(s.db);
    const int checked = sqlite3_step(stmt);
    const auto* verdict = checked == SQLITE_ROW
                              ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                              : nullptr;
    const bool healthy = verdict && std::string_view(verdict) == "ok";
    std::string report = verdict ? verdict : "";
    sqlite3_finalize(stmt);
    if (!healthy) {
        // Without a row the step itself failed and the connection knows why. A row other than "ok"
        // is a successful query reporting damage, so the flag is set by hand.
        if (checked != SQLITE_ROW) return Failure(s.db);
        return OpenFailure{"integrity check: " + report, true};
    }
    if (sqlite3_prepare_v2(s.db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr) !=
        SQLITE_OK)
        return Failure(s.db);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // SQLite allows NULL in a TEXT primary key, and a null pointer cannot become a map key.
        if (!k) continue;
        switch (sqlite3_column_int(stmt, 1)) {
            case 0:
                s.cache[k] = sqlite3_column_int(stmt, 2);
                break;
            case 1:
                s.cache[k] = static_cast<float>(sqlite3_column_double(stmt, 2));
                break;
            default: {
                const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                s.cache[k] = std::string(v ? v : "");
            }
        }
    }
    sqlite3_finalize(stmt);
    // Leaving the loop on anything but SQLITE_DONE means the read broke off, so a partly filled
    // cache is not accepted.
    if (step != SQLITE_DONE) return Failure(s.db);
    return std::nullopt;
}

void CloseFile() {
    Store& s = GetStore();
    // sqlite3_close refuses while statements are open, which is why the functions above finalize
    // theirs before returning.
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
    s.cache.clear();
}

// The damaged store and its journal files go to the first free "<name>.damaged.<n>".
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With ".damaged.1" taken, prefs.sqlite becomes prefs.sqlite.damaged.2 and its journal
    // prefs.sqlite.damaged.2-wal, the name SQLite looks for beside the moved file. After 999 taken
    // names it gives up.
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = file;
        aside += ".damaged." + std::to_string(n);
        if (fs::exists(aside, ec)) continue;
        fs::rename(file, aside, ec);
        if (ec) return std::nullopt;
        for (const char* journal : {"-wal", "-shm"}) {
            fs::path from = file, to = aside;
            from += journal;
            to += journal;
            if (fs::exists(from, ec)) fs::rename(from, to, ec);
        }
        return aside;
    }
    return std::nullopt;
}
}  // namespace

bool Prefs::Open(const std::filesystem::path& folder) {
    Close();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto file = folder / "prefs.sqlite";
    auto failure = OpenFile(file.string());
    if (failure && failure->damaged) {
        // A bad file would fail at every start and no setting would be kept again: it is
        // moved aside (for whoever wants to look at it) and the store starts afresh.
        CloseFile();
        // The handle is already closed here, so the file is not renamed under an open connection.
        // If the move fails, failure still holds the first reason and is reported below.
        const auto aside = MoveAside(file);
        if (aside) failure = OpenFile(file.string());
        if (aside && !failure) {
            Log::Error("prefs: " + file.string() + " was damaged; moved aside as " +
                       aside->string() + " and settings start from their defaults");
            return true;
        }
    }
    if (!failure) return true;
    Log::Error("prefs: cannot open " + file.string() + ": " + failure->why +
               "; settings will not be kept");
    // Drops the half-opened handle and any rows already read, so IsOpen is false and the getters
    // return defaults until something is set.
    CloseFile();
    return false;
}

void Prefs::Close() {
    CloseFile();
}

bool Prefs::IsOpen() {
    return GetStore().db != nullptr;
}

void Prefs::SetInt(std::string_view key, int value) {
    Put(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    // Types are not converted: after SetFloat("x", 1), GetInt("x", 7) returns 7.
    const Value* v = Lookup(key);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : defaultValue;
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
    const Value* v = Lookup(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : defaultValue;
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    const Value* v = Lookup(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v)
                                                        : std::string(defaultValue);
}
bool Prefs::HasKey(std::string_view key) {
    return Lookup(key) != nullptr;
}

void Prefs::DeleteKey(std::string_view key) {
    auto& cache = GetStore().cache;
    if (auto it = cache.find(key); it != cache.end()) cache.erase(it);
    Persist(key, nullptr);
}

void Prefs::DeleteAll() {
    GetStore().cache.clear();
    if (GetStore().db) Exec(GetStore().db, "DELETE FROM prefs");
}

}  // namespace engine
