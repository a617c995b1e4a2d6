/*
 * Gives compile-time names to the platform's string ids for achievements and leaderboards. The
 * constants are inline, so several source files can include them and share one definition.
 * GameServicesIDs builds its tables from them and adds the numbers: 5k in a name here stands
 * beside 5000 there.
 */
#pragma once

// Every identifier the game-services console issued for the game, under its resource name.
namespace GameServicesResourceIDs {

// The score for each of these stands in ACHIEVEMENTS_HIGHSCORE_ID; a new id needs an entry there
// before the achievement screen shows a cell for it.
inline constexpr const char* achievement_highscore_5k = "achievement.highscore_5k";
inline constexpr const char* achievement_highscore_25k = "achievement.highscore_25k";
inline constexpr const char* achievement_highscore_50k = "achievement.highscore_50k";
inline constexpr const char* achievement_highscore_100k = "achievement.highscore_100k";
inline constexpr const char* achievement_highscore_250k = "achievement.highscore_250k";
inline constexpr const char* achievement_highscore_500k = "achievement.highscore_500k";
inline constexpr const char* achievement_highscore_1m = "achievement.highscore_1m";
inline constexpr const char* achievement_highscore_2m = "achievement.highscore_2m";
inline constexpr const char* achievement_highscore_5m = "achievement.highscore_5m";
inline constexpr const char* achievement_highscore_10m = "achievement.highscore_10m";
inline constexpr const char* achievement_highscore_25m = "achievement.highscore_25m";

// Paired with their counts in ACHIEVEMENTS_BOMBER_ID, where 1k, 2k and 5k are written as 1000,
// 2000 and 5000.
inline constexpr const char* achievement_bomber_50 = "achievement.bomber_50";
inline constexpr const char* achievement_bomber_100 = "achievement.bomber_100";
inline constexpr const char* achievement_bomber_250 = "achievement.bomber_250";
inline constexpr const char* achievement_bomber_500 = "achievement.bomber_500";
inline constexpr const char* achievement_bomber_1k = "achievement.bomber_1k";
inline constexpr const char* achievement_bomber_2k = "achievement.bomber_2k";
inline constexpr const char* achievement_bomber_5k = "achievement.bomber_5k";

// Paired with their counts in ACHIEVEMENTS_UNIQUE_ID.
inline constexpr const char* achievement_unique_50 = "achievement.unique_50";
inline constexpr const char* achievement_unique_100 = "achievement.unique_100";
inline constexpr const char* achievement_unique_250 = "achievement.unique_250";
inline constexpr const char* achievement_unique_500 = "achievement.unique_500";
inline constexpr const char* achievement_unique_1k = "achievement.unique_1k";
inline constexpr const char* achievement_unique_2k = "achievement.unique_2k";
inline constexpr const char* achievement_unique_5k = "achievement.unique_5k";

// The order of these four has no effect; the order of the tabs comes from LEADERBOARDS.
inline constexpr const char* leaderboard_kings_of_the_game = "leaderboard.kings_of_the_game";
inline constexpr const char* leaderboard_combo_ninjas = "leaderboard.combo_ninjas";
inline constexpr const char* leaderboard_best_grenadiers = "leaderboard.best_grenadiers";
inline constexpr const char* leaderboard_best_unique = "leaderboard.best_unique";

}  // namespace GameServicesResourceIDs
