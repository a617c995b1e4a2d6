#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using ServicesClock = std::chrono::system_clock;

// How a request to the local game services ended.
enum class GameServicesStatus { Success, AuthenticationError, NotFound, BadRequest, InternalError };
// "Success", "AuthenticationError", ...
std::string_view ToString(GameServicesStatus status);

// A player of the local game services.
struct GameProfile {
    int64_t id = 0;
    std::string name;
    ServicesClock::time_point created;
    ServicesClock::time_point lastSignIn;
};

// One row of a leaderboard: a profile's best reported score. Equal scores share a rank.
struct LeaderboardRow {
    int rank = 0;
    int64_t profileId = 0;
    std::string profileName;
    int64_t score = 0;
    int reports = 0;                 // scores this profile reported to the board
    ServicesClock::time_point time;  // when the best score was first reported
};

// What a profile has reported for an achievement.
struct AchievementState {
    std::string id;
    double percent = 0;  // 0..100
    std::optional<ServicesClock::time_point> unlocked;
};

// The description of one saved game. `version` is the stored version a handle was
// opened at; a commit from an older handle leaves a conflict for the next open.
struct SavedGameMetadata {
    std::string fileName;
    std::string description;
    std::chrono::milliseconds totalPlayedTime{0};
    ServicesClock::time_point lastModified;
    int64_t bytes = 0;
    int64_t version = 0;
    bool isOpen = false;   // a handle that may be read and committed
    uint64_t session = 0;  // the sign-in it was opened under; it is good for that one only
};

struct SavedGameMetadataUpdate {
    std::optional<std::string> description;
    std::optional<std::chrono::milliseconds> playedTime;
};

using Bytes = std::vector<uint8_t>;

}  // namespace engine
