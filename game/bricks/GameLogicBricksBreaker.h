#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace UI::BricksBreaker {
class UIManager;
}

namespace BricksBreaker {

class BallsSpawner;
class GameProgressBricksBreaker;
class ItemsGenerator;

// The round loop: once every ball of a stream is back, every item steps one cell, a line
// is added, the round is counted and saved. Three seconds after the last ball has left the
// game runs at double speed until the balls are back. A restart starts a new game in place.
class GameLogicBricksBreaker : public engine::Component {
public:
    struct Def {
        GameProgressBricksBreaker* gameProgressBricksBreaker = nullptr;
        BallsSpawner* ballsSpawner = nullptr;
        ItemsGenerator* generator = nullptr;
        ::UI::BricksBreaker::UIManager* uiManager = nullptr;
    };
    static inline engine::Event<> MovingOnOneCellEvent;            // every item steps one cell
    static inline engine::Event<> ShowingBackToFinishButtonEvent;  // the last ball has left
    static inline engine::Event<int, int> RoundComplitedEvent;     // new round, new ball count

    static constexpr float kSecondsForSpeedUp = 3.0f;  // s of game time after the last ball left
    static constexpr float kSpeedUpTimeScale = 2.0f;
    static constexpr float kNewRoundDelay = 1.0f;  // s of game time for the items' step
    static constexpr int kMinLaunchX = 1;          // launch point columns, upper bound excluded
    static constexpr int kMaxLaunchXExclusive = 7;

    explicit GameLogicBricksBreaker(const Def& def);

    // A new game in place: the running turn ends (routines, double speed, flying balls,
    // pick-ups of the turn), then progress, board and launcher start afresh.
    void OnClickRestartGame();

    bool IsNewRoundRunning() const { return static_cast<bool>(_runNewRoundJob); }
    bool IsSpeedUpRunning() const { return static_cast<bool>(_countdownSpeedUpTimeJob); }
    // The balls of this turn fly at double speed (once the countdown has run out).
    bool IsSpedUp() const { return _spedUp; }
    int PickedUpBallsInThisRound() const { return _pickedUpBallsInThisRound; }

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnFirstRun() override;
    void OnFrame() override;

private:
    void OnAllBallsReturned();
    void OnShotOffAllBalls();
    void OnGameOver();
    void EndTurn();
    engine::Routine RunNewRound();
    engine::Routine CountdownSpeedUp();

    engine::Ref<GameProgressBricksBreaker> _gameProgressBricksBreaker;
    engine::Ref<BallsSpawner> _ballsSpawner;
    engine::Ref<ItemsGenerator> _generator;
    engine::Ref<::UI::BricksBreaker::UIManager> _uiManager;
    engine::RoutineHandle _runNewRoundJob;
    engine::RoutineHandle _countdownSpeedUpTimeJob;
    int _pickedUpBallsInThisRound = 0;
    bool _spedUp = false;
    engine::Subscription _allBallsReturned, _shotOffAllBalls, _pickedUpBall, _gameOver, _restart;
};

}  // namespace BricksBreaker
