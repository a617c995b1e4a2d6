#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/foundation/save/GameDataBricksBreaker.h"
#include "game/foundation/save/ItemData.h"

namespace BricksBreaker {

class ItemsGenerator;

// The numbers of the game (round, best round, balls, score, playtime, game over), each
// change announced, and the save: the numbers as one encrypted record, the board as a set
// of item records. Saved only when a round is completed, at game over and for a new game.
class GameProgressBricksBreaker : public engine::Component {
public:
    static inline engine::Event<int> ScoreChangedEvent;
    static inline engine::Event<int> HighScoreChangedEvent;
    static inline engine::Event<int> RoundChangedEvent;
    static inline engine::Event<int> BestRoundChangedEvent;
    static inline engine::Event<int> BallsCountChangedEvent;

    static constexpr std::string_view kGameTag = "BricksBreaker";  // playtime reports

    void Init(ItemsGenerator& generator);
    // Loads the numbers and puts the saved board (or, on the very first run, the
    // first-game layout) on the board. True when a saved game record exists; a record that
    // exists but cannot be read gives a new game (it loads as over).
    bool TryLoadSave();
    void AddRound();
    void AddBalls(int value);  // only a positive value adds
    // Round 1, one ball, no score, an empty board saved; marked over until its first round
    // is completed. The best round and the playtime stay.
    void StartNewGame();

    bool IsGameOver() const { return _gameDataBricksBreaker.IsGameOver; }
    int Score() const { return _gameDataBricksBreaker.Score; }
    int HighScore() const { return _gameDataBricksBreaker.HighScore; }
    int Round() const { return _gameDataBricksBreaker.Round; }
    int BestRound() const { return _gameDataBricksBreaker.BestRound; }
    int BallsCount() const { return _gameDataBricksBreaker.BallsCount; }
    int Playtime() const { return _gameDataBricksBreaker.Playtime; }
    const GameDataBricksBreaker& Data() const { return _gameDataBricksBreaker; }
    // The board as last saved or loaded.
    const std::vector<ItemData>& SavedItems() const { return _itemData; }

    // The 24 items a very first game starts with, in their stored order.
    static std::vector<ItemData> DefaultItemData();

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    static void Store(int& field, engine::Event<int>& changed, int value);
    void SetScore(int value);
    void SetHighScore(int value);
    void SetRound(int value);
    void SetBestRound(int value);
    void SetBallsCount(int value);
    void OnAddingScore(int score);
    void OnRoundCompleted();
    void OnGameOver();
    void OnMinuteTicked();
    void Save();
    void RestoreBoard();

    GameDataBricksBreaker _gameDataBricksBreaker;
    engine::Ref<ItemsGenerator> _generator;
    std::vector<ItemData> _itemData;
    std::vector<ItemData> _defaultItemData;
    engine::Subscription _addingScore, _gameOver, _roundCompleted, _minuteTicked;
};

}  // namespace BricksBreaker
