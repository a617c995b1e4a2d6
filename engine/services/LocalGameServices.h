#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/GameServicesDatabase.h"
#include "engine/services/GameServicesTypes.h"

namespace engine {

// The local game-services platform: sign-in to a profile, leaderboard scores, achievement
// progress and saved games, kept in "<data folder>/game_services.sqlite". Main thread only.
// The work is done at the call; every answer comes on a later frame through the main-thread
// queue. While nobody is signed in, requests answer AuthenticationError (false) and store
// nothing.
class LocalGameServices {
public:
    static LocalGameServices& Instance();

    // Opens the database in `folder`; without it every request answers InternalError.
    bool Open(const std::filesystem::path& folder);
    void Close();
    bool IsOpen() const { return _db.IsOpen(); }
    GameServicesDatabase& Database() { return _db; }
    // An empty clock goes back to the wall clock.
    void SetClock(std::function<ServicesClock::time_point()> clock);
    ServicesClock::time_point Now() const;

    // Automatic sign-in takes the last profile signed in to; on a first start it makes one
    // named after the system user. A player who signed out stays out until a manual sign-in.
    void AuthenticateAutomatic(std::function<void(bool)> done);
    bool IsAuthenticated() const { return _current.has_value(); }
    // Changes with every sign-in, sign-out and reopening: a saved-game handle opened under
    // another session is refused (BadRequest), so one profile's data never reaches another's.
    uint64_t Session() const { return _session; }
    std::optional<GameProfile> CurrentProfile() const { return _current; }
    // Manual sign-in: to a profile of the list, or to a new one with `name` (the system
    // user's name when empty).
    void SignIn(int64_t profileId, std::function<void(bool)> done);
    void SignInNew(std::string_view name, std::function<void(bool)> done);
    void SignOut();
    void LoadProfiles(std::function<void(std::vector<GameProfile>)> done);

    void ReportScore(int64_t score, std::string_view board, std::function<void(bool)> done);
    void ReportProgress(std::string_view achievement, double percent,
                        std::function<void(bool)> done);
    // The board's ranking (every profile) and the signed-in profile's achievements.
    void LoadScores(std::string_view board,
                    std::function<void(GameServicesStatus, std::vector<LeaderboardRow>)> done);
    void LoadAchievements(
        std::function<void(GameServicesStatus, std::vector<AchievementState>)> done);

    // Saved games of the signed-in profile. Opening makes a missing game; a conflict left by
    // a stale commit is resolved first by keeping the longest played time.
    void OpenSavedGame(std::string_view name,
                       std::function<void(GameServicesStatus, SavedGameMetadata)> done);
    void ReadSavedGame(const SavedGameMetadata& game,
                       std::function<void(GameServicesStatus, Bytes)> done);
    void CommitSavedGame(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                         const Bytes& data,
                         std::function<void(GameServicesStatus, SavedGameMetadata)> done);
    void FetchSavedGames(
        std::function<void(GameServicesStatus, std::vector<SavedGameMetadata>)> done);
    void DeleteSavedGame(std::string_view name, std::function<void(GameServicesStatus)> done);

    // The system user's name, for a new profile ("Player" when there is none).
    static std::string SystemUserName();

    // Every request made, oldest first (up to kRequestLog), for tests and the inspection.
    struct Request {
        std::string operation;  // "score", "achievement", "sign_in", "open", "commit", ...
        std::string target;     // board, achievement or saved game
        double value = 0;
        bool signedIn = false;
    };
    static constexpr size_t kRequestLog = 2000;
    const std::vector<Request>& Requests() const { return _requests; }
    void ClearRequests() { _requests.clear(); }

private:
    void Record(std::string operation, std::string_view target, double value = 0);
    bool Enter(int64_t profileId);

    GameServicesDatabase _db;
    std::optional<GameProfile> _current;
    std::function<ServicesClock::time_point()> _clock;
    std::vector<Request> _requests;
    uint64_t _session = 1;
};

}  // namespace engine
