#include "engine/core/Prefs.h"

#include <sqlite3.h>

#include <map>
#include <variant>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

// The store keeps a cache of every key; SQLite holds the durable copy.
struct Store {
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
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) {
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

const Value* Lookup(std::string_view key) {
    auto& cache = GetStore().cache;
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : &it->second;
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& folder) {
    Close();
    Store& s = GetStore();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto path = (folder / "prefs.sqlite").string();
    if (sqlite3_open(path.c_str(), &s.db) != SQLITE_OK) {
        Log::Error("prefs: cannot open " + path + ": " +
                   (s.db ? sqlite3_errmsg(s.db) : "no memory") + "; settings will not be kept");
        sqlite3_close(s.db);
        s.db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(s.db, 2000);
    if (!Exec(s.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") ||
        !Exec(s.db,
              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, value)")) {
        sqlite3_close(s.db);
        s.db = nullptr;
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(s.db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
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
    return true;
}

void Prefs::Close() {
    Store& s = GetStore();
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
    s.cache.clear();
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
