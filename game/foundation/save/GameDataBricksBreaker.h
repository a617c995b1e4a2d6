/*
 * Keeps a plain set of counters with their starting values, and lists them once for code that
 * works member by member.
 */
#pragma once

// The bricks-breaker game's progress record. Members in stored order.
struct GameDataBricksBreaker {
    int Playtime = 0;  // minutes
    int Score = 0;
    int HighScore = 0;
    int Round = 1;
    int BestRound = 1;
    int BallsCount = 1;
    bool IsGameOver = false;

    // Self may be const or not. A field left out here still counts in operator== but no visitor
    // sees it.
    template <class Self, class V>
    static void Visit(Self& r, V&& v) {
        v("Playtime", r.Playtime);
        v("Score", r.Score);
        v("HighScore", r.HighScore);
        v("Round", r.Round);
        v("BestRound", r.BestRound);
        v("BallsCount", r.BallsCount);
        v("IsGameOver", r.IsGameOver);
    }

    friend bool operator==(const GameDataBricksBreaker&, const GameDataBricksBreaker&) = default;
};
