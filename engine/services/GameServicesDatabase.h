#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/GameServicesTypes.h"

struct sqlite3;

namespace engine {

// The one SQLite file of the local game services: profiles, every reported score, the
// achievements and the saved games. Synchronous, main thread only; every statement binds
// its values. The schema carries its version (the file's user_version) and is migrated
// step by step on open. A file that is damaged, of another program, or of a newer schema
// is moved aside ("<file>.damaged-<n>", never deleted) and a new one made, with one log line.
class GameServicesDatabase {
public:
    static constexpr int kSchemaVersion = 2;
    static constexpr const char* kFileName = "game_services.sqlite";

    GameServicesDatabase() = default;
    ~GameServicesDatabase();
    GameServicesDatabase(const GameServicesDatabase&) = delete;
    GameServicesDatabase& operator=(const GameServicesDatabase&) = delete;

    // False (with a log line) only when no usable file can be had at all.
    bool Open(const std::filesystem::path& file);
    void Close();
    bool IsOpen() const { return _db != nullptr; }
    const std::filesystem::path& File() const { return _file; }
    // Where the last Open moved a bad file; empty when it did not.
    const std::filesystem::path& MovedAside() const { return _movedAside; }

    std::optional<std::string> Meta(std::string_view key) const;
    void SetMeta(std::string_view key, std::string_view value);
    void DeleteMeta(std::string_view key);

    std::optional<GameProfile> CreateProfile(std::string_view name, ServicesClock::time_point now);
    std::vector<GameProfile> Profiles() const;  // oldest first
    std::optional<GameProfile> Profile(int64_t id) const;
    void TouchSignIn(int64_t id, ServicesClock::time_point now);

    // Keeps every report.
    bool AddScore(int64_t profile, std::string_view board, int64_t score,
                  ServicesClock::time_point now);
    std::vector<std::string> Boards() const;  // boards that hold scores, by name
    // Each profile's best score, best first; `limit` <= 0 gives every profile.
    std::vector<LeaderboardRow> Ranking(std::string_view board, int limit = 0) const;

    // Progress only grows; the unlock time is the first report that reached 100.
    bool ReportAchievement(int64_t profile, std::string_view id, double percent,
                           ServicesClock::time_point now);
    std::vector<AchievementState> Achievements(int64_t profile) const;

    std::optional<SavedGameMetadata> FindSavedGame(int64_t profile, std::string_view name) const;
    std::optional<SavedGameMetadata> CreateSavedGame(int64_t profile, std::string_view name,
                                                     ServicesClock::time_point now);
    std::optional<Bytes> ReadSavedGame(int64_t profile, std::string_view name) const;
    // Replaces the stored version when `base` is it; a commit from an older handle is kept
    // beside it as a conflicting version instead. The answer describes what was written.
    std::optional<SavedGameMetadata> CommitSavedGame(int64_t profile, const SavedGameMetadata& base,
                                                     const SavedGameMetadataUpdate& update,
                                                     const Bytes& data,
                                                     ServicesClock::time_point now);
    // Keeps whichever version (stored or conflicting) has the longest played time; the
    // number of versions dropped.
    int ResolveByLongestPlaytime(int64_t profile, std::string_view name);
    int ConflictCount(int64_t profile, std::string_view name) const;
    std::vector<SavedGameMetadata> SavedGames(int64_t profile) const;  // by name
    // With its conflicting versions; false when there was none.
    bool DeleteSavedGame(int64_t profile, std::string_view name);

private:
    enum class Check { Ours, Fresh, Bad };
    bool OpenFile(std::string& why);
    Check Inspect(std::string& why);
    bool Migrate(std::string& why);
    void MoveAside(const std::string& why);

    sqlite3* _db = nullptr;
    std::filesystem::path _file;
    std::filesystem::path _movedAside;
};

}  // namespace engine
