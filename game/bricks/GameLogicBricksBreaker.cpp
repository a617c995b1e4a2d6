/*
 * Drives the turn from events. The launcher's last shot starts the speed-up countdown, the return
 * of all balls starts RunNewRound, and that routine advances progress, adds a line and readies the
 * next ball. A game over reported by the items cancels the pending round, while a restart goes
 * through EndTurn and resets every part in place. Two routine handles and _spedUp hold the state
 * of the turn.
 */
#include "game/bricks/GameLogicBricksBreaker.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/bricks/BallsSpawner.h"
#include "game/bricks/GameProgressBricksBreaker.h"
#include "game/bricks/Motion.h"
#include "game/bricks/item/AlongZMover.h"
#include "game/bricks/item/ItemsGenerator.h"
#include "game/bricks/item/PickupableBall.h"
#include "game/bricks/ui/UIManager.h"
#include "game/shell/AdsAgent.h"
#include "game/shell/GameLogic.h"
#include "game/shell/GamePause.h"

namespace BricksBreaker {

GameLogicBricksBreaker::GameLogicBricksBreaker(const Def& def)
    : _gameProgressBricksBreaker(def.gameProgressBricksBreaker),
      _ballsSpawner(def.ballsSpawner),
      _generator(def.generator),
      _uiManager(def.uiManager) {}

// The wiring has to be done before OnFirstRun, where loading the save rebuilds the board through
// the generator.
void GameLogicBricksBreaker::OnCreated() {
    if (_ballsSpawner && _gameProgressBricksBreaker)
        _ballsSpawner->Init(*_gameProgressBricksBreaker.Get());
    if (_gameProgressBricksBreaker && _generator)
        _gameProgressBricksBreaker->Init(*_generator.Get());
}

void GameLogicBricksBreaker::OnBecameActive() {
    _allBallsReturned =
        BallsSpawner::AllBallsRetunedEvent.Subscribe([this] { OnAllBallsReturned(); });
    if (BallsSpawner* spawner = _ballsSpawner.Get())
        _shotOffAllBalls = spawner->ShotOffAllBallsEvent.Subscribe([this] { OnShotOffAllBalls(); });
    _pickedUpBall = PickupableBall::PickedUpBallEvent.Subscribe(
        [this] { _pickedUpBallsInThisRound = SaturatingAdd(_pickedUpBallsInThisRound, 1); });
    _gameOver = AlongZMover::GameOverEvent.Subscribe([this] { OnGameOver(); });
    _restart = GameLogic::ClickRestartGameEvent.Subscribe([this] { OnClickRestartGame(); });
}

void GameLogicBricksBreaker::OnBecameInactive() {
    _allBallsReturned.Reset();
    _shotOffAllBalls.Reset();
    _pickedUpBall.Reset();
    _gameOver.Reset();
    _restart.Reset();
    // Leaving the scene must not leave the rest of the app at double speed.
    EndTurn();
}

void GameLogicBricksBreaker::OnFirstRun() {
    BallsSpawner* spawner = _ballsSpawner.Get();
    GameProgressBricksBreaker* progress = _gameProgressBricksBreaker.Get();
    ItemsGenerator* generator = _generator.Get();
    if (!spawner || !progress || !generator) return;
    spawner->SpawnBall();
    // Without a saved record the board gets a generated line on top of what was loaded; a restored
    // game goes on as it was saved.
    if (!progress->TryLoadSave()) generator->GenerateLine(progress->Round());
    // The flag is also set in a record written by StartNewGame and never followed by a completed
    // round, so such a game starts over too.
    if (progress->IsGameOver()) OnClickRestartGame();
}

void GameLogicBricksBreaker::OnFrame() {
    // A pause sets the time scale back to 1 when it ends; the turn's double speed resumes.
    if (_spedUp && !GamePause::IsPaused() && engine::Time::TimeScale() != kSpeedUpTimeScale)
        engine::Time::SetTimeScale(kSpeedUpTimeScale);
}

void GameLogicBricksBreaker::EndTurn() {
    // Cleared along with the time scale: if it stayed true, OnFrame would put the double speed
    // back on the next frame.
    _spedUp = false;
    StopRoutine(_runNewRoundJob);
    _runNewRoundJob.Clear();
    StopRoutine(_countdownSpeedUpTimeJob);
    _countdownSpeedUpTimeJob.Clear();
    engine::Time::SetTimeScale(1);
    _pickedUpBallsInThisRound = 0;
}

void GameLogicBricksBreaker::OnClickRestartGame() {
    // Comes first, so that a round still waiting out its delay cannot add a line or a ball to the
    // fresh game.
    EndTurn();
    if (BallsSpawner* spawner = _ballsSpawner.Get()) spawner->RecallAllUncounted();
    if (::UI::BricksBreaker::UIManager* ui = _uiManager.Get()) ui->OnRestartGame();
    if (GameProgressBricksBreaker* progress = _gameProgressBricksBreaker.Get())
        progress->StartNewGame();
    if (ItemsGenerator* generator = _generator.Get()) generator->StartNewGame();
    if (BallsSpawner* spawner = _ballsSpawner.Get()) {
        spawner->DespawnBall();
        spawner->SpawnBall();
    }
}

void GameLogicBricksBreaker::OnAllBallsReturned() {
    _spedUp = false;
    // The balls may be back before the three seconds are over; a countdown left running would then
    // speed up the next turn.
    StopRoutine(_countdownSpeedUpTimeJob);
    _countdownSpeedUpTimeJob.Clear();
    engine::Time::SetTimeScale(1);
    if (!_runNewRoundJob) StartRoutine(RunNewRound(), &_runNewRoundJob);
}

void GameLogicBricksBreaker::OnShotOffAllBalls() {
    StopRoutine(_countdownSpeedUpTimeJob);
    StartRoutine(CountdownSpeedUp(), &_countdownSpeedUpTimeJob);
}

// The items step during the delay of RunNewRound, so a game over can arrive while it waits.
// Stopping the routine leaves the round uncounted, adds no line and spawns no ball.
void GameLogicBricksBreaker::OnGameOver() {
    if (!_runNewRoundJob) return;
    StopRoutine(_runNewRoundJob);
    _runNewRoundJob.Clear();
}

engine::Routine GameLogicBricksBreaker::RunNewRound() {
    MovingOnOneCellEvent.Raise();
    co_await engine::WaitSeconds{kNewRoundDelay};
    // Looked up after the wait, because the objects may have gone during it.
    GameProgressBricksBreaker* progress = _gameProgressBricksBreaker.Get();
    ItemsGenerator* generator = _generator.Get();
    BallsSpawner* spawner = _ballsSpawner.Get();
    if (!progress || !generator || !spawner) {
        _runNewRoundJob.Clear();
        co_return;
    }
    progress->AddRound();
    progress->AddBalls(_pickedUpBallsInThisRound);
    _pickedUpBallsInThisRound = 0;
    generator->GenerateLine(progress->Round());
    // Raised after the round, the balls and the line are updated: GameProgressBricksBreaker saves
    // on this event, and the save has to hold the new state.
    RoundComplitedEvent.Raise(progress->Round(), progress->BallsCount());
    const int x = engine::Random::Range(kMinLaunchX, kMaxLaunchXExclusive);
    // The launcher moves before the spawn, since SpawnBall places the ball at the launcher's
    // position. The column is one of 1 to 6.
    spawner->GetTransform().SetPosition({static_cast<float>(x), 0, 0});
    spawner->SpawnBall();
    _runNewRoundJob.Clear();
    if (IAdsAgent* ads = AdsAgent::Get()) ads->TryShowInterstitialAd();
}

engine::Routine GameLogicBricksBreaker::CountdownSpeedUp() {
    ShowingBackToFinishButtonEvent.Raise();
    co_await engine::WaitSeconds{kSecondsForSpeedUp};
    engine::Time::SetTimeScale(kSpeedUpTimeScale);
    _spedUp = true;
    _countdownSpeedUpTimeJob.Clear();
}

}  // namespace BricksBreaker
