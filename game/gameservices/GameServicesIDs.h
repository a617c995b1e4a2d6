/*
 * Ties the game's leaderboards and achievement steps to their platform ids. The achievement screen
 * walks the three threshold tables from front to back to lay out its cells, and the leaderboard
 * screen picks from LEADERBOARDS by tab index, so a change of order here moves things on screen.
 */
#pragma once
#include "game/gameservices/GameServicesResourceIDs.h"

// The leaderboards and the achievement threshold tables of the merge game.
namespace GameServicesIDs {

namespace R = GameServicesResourceIDs;

inline constexpr const char* TOP_HIGHSCORES_ID = R::leaderboard_kings_of_the_game;
inline constexpr const char* TOP_COMBO_ID = R::leaderboard_combo_ninjas;
inline constexpr const char* TOP_GRENADIERS_ID = R::leaderboard_best_grenadiers;
inline constexpr const char* TOP_UNIQE_ID = R::leaderboard_best_unique;

// One entry of a threshold table: reaching `threshold` unlocks `id`.
struct Threshold {
    int threshold;
    // Points to a string literal with static lifetime, so entries can be copied freely and nothing
    // has to be released.
    const char* id;
};

// Ascending by threshold.
inline constexpr Threshold ACHIEVEMENTS_HIGHSCORE_ID[] = {
    {5000, R::achievement_highscore_5k},      {25000, R::achievement_highscore_25k},
    {50000, R::achievement_highscore_50k},    {100000, R::achievement_highscore_100k},
    {250000, R::achievement_highscore_250k},  {500000, R::achievement_highscore_500k},
    {1000000, R::achievement_highscore_1m},   {2000000, R::achievement_highscore_2m},
    {5000000, R::achievement_highscore_5m},   {10000000, R::achievement_highscore_10m},
    {25000000, R::achievement_highscore_25m},
};
// Ascending like the high-score table, in seven steps from 50 to 5000.
inline constexpr Threshold ACHIEVEMENTS_BOMBER_ID[] = {
    {50, R::achievement_bomber_50},   {100, R::achievement_bomber_100},
    {250, R::achievement_bomber_250}, {500, R::achievement_bomber_500},
    {1000, R::achievement_bomber_1k}, {2000, R::achievement_bomber_2k},
    {5000, R::achievement_bomber_5k},
};
// Has the same seven steps as ACHIEVEMENTS_BOMBER_ID, but unlocks a separate series of ids.
inline constexpr Threshold ACHIEVEMENTS_UNIQUE_ID[] = {
    {50, R::achievement_unique_50},   {100, R::achievement_unique_100},
    {250, R::achievement_unique_250}, {500, R::achievement_unique_500},
    {1000, R::achievement_unique_1k}, {2000, R::achievement_unique_2k},
    {5000, R::achievement_unique_5k},
};

// The four leaderboards in the order their screens show them.
inline constexpr const char* LEADERBOARDS[] = {TOP_HIGHSCORES_ID, TOP_COMBO_ID, TOP_GRENADIERS_ID,
                                               TOP_UNIQE_ID};

}  // namespace GameServicesIDs
