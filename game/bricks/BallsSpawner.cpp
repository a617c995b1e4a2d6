/*
 * Turns pointer or keyboard aiming into a timed stream of pooled balls and tracks their return.
 * Moving the pointer stores a direction, Fire hands it to the ShootBalls routine, and each
 * BallReturnedEvent raises the count until the turn is complete. _currentBall is the ball still
 * waiting, and _shootJob marks a running stream, during which aiming and firing are blocked.
 */
#include "game/bricks/BallsSpawner.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/scene/Physics.h"
#include "engine/render/Camera.h"
#include "game/bricks/Ball.h"
#include "game/bricks/GameProgressBricksBreaker.h"
#include "game/bricks/Motion.h"
#include "game/bricks/TrajectoryRenderer.h"
#include "game/bricks/input/TouchInput.h"

namespace BricksBreaker {

BallsSpawner::BallsSpawner(Def def)
    : _def(std::move(def)), _trajectoryRenderer(_def.trajectoryRenderer), _camera(_def.camera) {}
BallsSpawner::~BallsSpawner() = default;

void BallsSpawner::OnCreated() {
    _pool = std::make_unique<PoolBase<Ball>>(_def.ballTemplate, _def.poolSize, GetTransform());
}

void BallsSpawner::OnBecameActive() {
    _inputMoving =
        TouchInput::InputMovingEvent.Subscribe([this](engine::Vec2 p, int) { OnInputMoving(p); });
    _inputEnded = TouchInput::InputEndedEvent.Subscribe([this](engine::Vec2, int) { Fire(); });
    _inputCanceled =
        TouchInput::InputCanceledEvent.Subscribe([this](engine::Vec2, int) { CancelAim(); });
    _ballReturned = Ball::BallReturnedEvent.Subscribe([this] { OnBallReturned(); });
}

void BallsSpawner::OnBecameInactive() {
    _inputMoving.Reset();
    _inputEnded.Reset();
    _inputCanceled.Reset();
    _ballReturned.Reset();
    // The engine stops the stream with the component; its handle must not outlive it.
    _shootJob.Clear();
}

void BallsSpawner::Init(GameProgressBricksBreaker& progress) {
    _gameProgressBricksBreaker = &progress;
}

// Falls back to 1, so a launcher without progress still fires a single ball.
int BallsSpawner::BallsCount() const {
    const GameProgressBricksBreaker* progress = _gameProgressBricksBreaker.Get();
    return progress ? progress->BallsCount() : 1;
}

void BallsSpawner::SpawnBall() {
    // A ball still waiting would stay behind on the launch point, answering recalls.
    DespawnBall();
    if (_pool) _currentBall = _pool->Spawn(GetTransform().Position(), true);
}

void BallsSpawner::DespawnBall() {
    if (Ball* ball = _currentBall.Get()) ball->Owner().SetActive(false);
    _currentBall.Reset();
}

void BallsSpawner::StartNewGame() {
    DespawnBall();
    SpawnBall();
}

void BallsSpawner::RecallAllUncounted() {
    // The stream is stopped first, or its routine would go on spawning balls after the board is
    // cleared. The balls are then deactivated directly, which bypasses BallReturnedEvent.
    StopRoutine(_shootJob);
    _shootJob.Clear();
    if (_pool)
        for (Ball* ball : _pool->SpawnedItems()) ball->Owner().SetActive(false);
    _currentBall.Reset();
    _ballCountCurrent = 0;
    _shootDirection = {0, 0, 0};
    if (TrajectoryRenderer* preview = _trajectoryRenderer.Get()) preview->ClearPoints();
}

void BallsSpawner::OnInputMoving(engine::Vec2 position) {
    Ball* ball = _currentBall.Get();
    if (!ball || _shootJob) return;
    engine::Camera* camera = _camera ? _camera.Get() : engine::Camera::Main();
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(position);
    const auto hit =
        engine::Physics::Raycast(ray.origin, ray.direction, kAimRayDistance, _def.touchLayerMask);
    if (!hit) return;
    // The clamp keeps the target in front of a launch point at z 0: a hit at z -2 is aimed at
    // 0.05, so the stream still leaves forwards.
    const engine::Vec3 aim{hit->point.x, 0, std::clamp(hit->point.z, kMinAimDepth, kMaxAimDepth)};
    const engine::Vec3 from = ball->GetTransform().Position();
    Aim(from, aim - from);
}

void BallsSpawner::AimAlong(engine::Vec3 direction) {
    Ball* ball = _currentBall.Get();
    if (!ball || _shootJob) return;
    Aim(ball->GetTransform().Position(), {direction.x, 0, direction.z});
}

// Stores a unit direction: a delta of (3, 0, 4) has length 5 and gives (0.6, 0, 0.8). A delta too
// short to normalize becomes the zero vector, which Fire reads as "not aimed".
void BallsSpawner::Aim(engine::Vec3 from, engine::Vec3 delta) {
    const float distance = glm::length(delta);
    _shootDirection = distance < 1e-5f ? engine::Vec3(0, 0, 0) : delta / distance;
    if (TrajectoryRenderer* preview = _trajectoryRenderer.Get())
        preview->DrawTrajectory(from, _shootDirection);
}

void BallsSpawner::Fire() {
    if (TrajectoryRenderer* preview = _trajectoryRenderer.Get()) preview->ClearPoints();
    if (!_currentBall || _shootJob) return;
    // Nothing was aimed (the press missed the aiming surface): the ball keeps waiting.
    if (_shootDirection == engine::Vec3(0, 0, 0)) return;
    const engine::Vec3 direction = _shootDirection;
    // The aim is used up by the shot, so a later release without a new aim fires nothing.
    _shootDirection = {0, 0, 0};
    // The routine takes the first ball from _currentBall, so it has to start before that reference
    // is dropped.
    StartRoutine(ShootBalls(direction), &_shootJob);
    _currentBall.Reset();
}

void BallsSpawner::CancelAim() {
    if (TrajectoryRenderer* preview = _trajectoryRenderer.Get()) preview->ClearPoints();
    // A running stream flies along its own copy of the direction and is not affected.
    if (!_shootJob) _shootDirection = {0, 0, 0};
}

// _ballCountCurrent counts the balls not in flight. With 3 balls it starts at 3 and drops to 0 as
// they leave; the returns bring it back to 3, which ends the turn. Balls that come back during the
// stream are already counted.
engine::Routine BallsSpawner::ShootBalls(engine::Vec3 direction) {
    _ballCountCurrent = BallsCount();
    for (int i = 1; i <= BallsCount(); ++i) {
        _ballCountCurrent = SaturatingAdd(_ballCountCurrent, -1);
        if (Ball* ball = _currentBall.Get()) ball->Shoot(direction);
        _currentBall.Reset();
        // No wait and no new ball after the last shot: the next ball appears only with the new
        // round.
        if (i < BallsCount()) {
            co_await engine::WaitSeconds{_def.deltaTimeSpawn};
            SpawnBall();
        }
    }
    ShotOffAllBallsEvent.Raise();
    _shootJob.Clear();
}

void BallsSpawner::OnBallReturned() {
    _ballCountCurrent = SaturatingAdd(_ballCountCurrent, 1);
    // While the stream runs, a full count does not end the turn, since more balls are still to
    // leave.
    if (!_shootJob && _ballCountCurrent >= BallsCount()) AllBallsRetunedEvent.Raise();
}

}  // namespace BricksBreaker
