/*
 * Holds the game's progress as plain fields with starting values and names them for storage
 * through Visit. Code that reads or writes the record passes a callable to Visit instead of
 * knowing the members itself, so a field added here but not listed there goes unseen by such code
 * and keeps its default.
 */
#pragma once
#include <vector>

#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/DateTimeUtc.h"
#include "game/foundation/save/OrderedSet.h"

// The single progress record of the game's earlier version; only read once and then
// split into the current records. Members in stored order.
struct ProgressData {
    int Score = 0;
    int HighScore = 0;
    int MaxCombo = 0;
    int DynamiteCount = 5;
    int UniqueBlockCount = 1;
    int MaxFoundBlockIndex = 0;
    int DeathCount = 0;
    int UsedDynamite = 0;
    int UsedUnique = 0;
    bool IsRated = false;
    int NextScoreValueForAskRate = 5000;
    int NextTimeToAskRateUs = 5;  // minutes of total playtime
    bool IsTutorialCompleted = true;
    std::vector<BlockData> BlocksData;
    IntSet SentHighscores2;
    bool IsFirstUseDynamite = true;
    bool IsFirstEmptyBlock = true;
    int SessionCount = 0;
    int TotalPlaytime = 0;  // minutes
    DateTimeUtc RegistrationDay;

    // Self is deduced, so a const record hands out const references and a mutable one references
    // that the visitor can fill in. v is called as an lvalue for each member in turn, so one
    // visitor object can keep state between calls.
    template <class Self, class V>
    static void Visit(Self& r, V&& v) {
        v("Score", r.Score);
        v("HighScore", r.HighScore);
        v("MaxCombo", r.MaxCombo);
        v("DynamiteCount", r.DynamiteCount);
        v("UniqueBlockCount", r.UniqueBlockCount);
        v("MaxFoundBlockIndex", r.MaxFoundBlockIndex);
        v("DeathCount", r.DeathCount);
        v("UsedDynamite", r.UsedDynamite);
        v("UsedUnique", r.UsedUnique);
        v("IsRated", r.IsRated);
        v("NextScoreValueForAskRate", r.NextScoreValueForAskRate);
        v("NextTimeToAskRateUs", r.NextTimeToAskRateUs);
        v("IsTutorialCompleted", r.IsTutorialCompleted);
        v("BlocksData", r.BlocksData);
        v("SentHighscores2", r.SentHighscores2);
        v("IsFirstUseDynamite", r.IsFirstUseDynamite);
        v("IsFirstEmptyBlock", r.IsFirstEmptyBlock);
        v("SessionCount", r.SessionCount);
        v("TotalPlaytime", r.TotalPlaytime);
        v("RegistrationDay", r.RegistrationDay);
    }
};
