#pragma once

// The merge game's progress record. Members in stored order.
struct GameDataZentak {
    int Playtime = 0;  // minutes played in the merge game
    int Score = 0;     // score of the current run
    int HighScore = 0;
    int MaxCombo = 0;
    int DynamiteCount = 5;       // charges in stock
    int UniqueBlockCount = 1;    // wildcard blocks in stock
    int MaxFoundBlockIndex = 0;  // highest block value index reached
    int DeathCount = 0;
    int UsedDynamite = 0;
    int UsedUnique = 0;
    bool IsFirstUseDynamite = true;
    bool IsFirstEmptyBlock = true;  // the first-empty-block hint is still pending

    // Calls v(name, member) for every stored member, in stored order.
    template <class Self, class V>
    static void Visit(Self& r, V&& v) {
        v("Playtime", r.Playtime);
        v("Score", r.Score);
        v("HighScore", r.HighScore);
        v("MaxCombo", r.MaxCombo);
        v("DynamiteCount", r.DynamiteCount);
        v("UniqueBlockCount", r.UniqueBlockCount);
        v("MaxFoundBlockIndex", r.MaxFoundBlockIndex);
        v("DeathCount", r.DeathCount);
        v("UsedDynamite", r.UsedDynamite);
        v("UsedUnique", r.UsedUnique);
        v("IsFirstUseDynamite", r.IsFirstUseDynamite);
        v("IsFirstEmptyBlock", r.IsFirstEmptyBlock);
    }

    friend bool operator==(const GameDataZentak&, const GameDataZentak&) = default;
};
