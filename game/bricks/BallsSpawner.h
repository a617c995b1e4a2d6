#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/bricks/Ball.h"
#include "game/foundation/pool/PoolBase.h"

namespace engine {
class Camera;
}

namespace BricksBreaker {

class GameProgressBricksBreaker;
class TrajectoryRenderer;

// The launcher: holds the next ball at the launch point, aims it from the pointer, fires
// the whole stream 0.3 s apart on release, and counts the balls coming back.
class BallsSpawner : public engine::Component {
public:
    struct Def {
        engine::Template ballTemplate;
        int poolSize = 30;
        TrajectoryRenderer* trajectoryRenderer = nullptr;
        uint32_t touchLayerMask = 0;       // the aiming surface
        float deltaTimeSpawn = 0.3f;       // s of game time between two balls of a stream
        engine::Camera* camera = nullptr;  // null: the main camera
    };
    static constexpr float kAimRayDistance = 100.0f;  // units
    static constexpr float kMinAimDepth = 0.05f;      // units (world z)
    static constexpr float kMaxAimDepth = 25.0f;

    static inline engine::Event<> AllBallsRetunedEvent;
    engine::Event<> ShotOffAllBallsEvent;  // right after the last ball of a stream left

    explicit BallsSpawner(Def def);
    ~BallsSpawner() override;

    void Init(GameProgressBricksBreaker& progress);
    // A ball from the pool, waiting at the launch point (a ball already waiting goes back).
    void SpawnBall();
    void DespawnBall();
    void StartNewGame();
    // Ends a running stream and puts every ball back in the pool without counting it as
    // returned; the turn's count starts over. For a restart in the middle of a turn.
    void RecallAllUncounted();

    // Aims the waiting ball along `direction` (flattened onto the board) and draws the
    // preview; only while a ball waits and no stream is being fired. For aiming without a
    // pointer (the keyboard).
    void AimAlong(engine::Vec3 direction);
    // Fires the stream along the aimed direction, as a pointer's release does; always clears
    // the preview.
    void Fire();
    // Drops the aim: the preview goes, nothing is fired.
    void CancelAim();
    // A ball waits at the launch point and no stream is being fired.
    bool IsReady() const { return _currentBall && !_shootJob; }

    Ball* CurrentBall() const { return _currentBall.Get(); }
    bool IsShooting() const { return static_cast<bool>(_shootJob); }
    engine::Vec3 ShootDirection() const { return _shootDirection; }
    int BallCountCurrent() const { return _ballCountCurrent; }
    const PoolBase<Ball>& BallPool() const { return *_pool; }

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    void OnInputMoving(engine::Vec2 position);
    void Aim(engine::Vec3 from, engine::Vec3 direction);
    void OnBallReturned();
    int BallsCount() const;
    engine::Routine ShootBalls(engine::Vec3 direction);

    Def _def;
    std::unique_ptr<PoolBase<Ball>> _pool;
    engine::Ref<TrajectoryRenderer> _trajectoryRenderer;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<Ball> _currentBall;
    engine::Vec3 _shootDirection{0, 0, 0};
    engine::RoutineHandle _shootJob;
    int _ballCountCurrent = 0;
    engine::Ref<GameProgressBricksBreaker> _gameProgressBricksBreaker;
    engine::Subscription _inputMoving, _inputEnded, _inputCanceled, _ballReturned;
};

}  // namespace BricksBreaker
