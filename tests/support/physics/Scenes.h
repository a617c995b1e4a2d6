#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

// The canonical physics scenes, as plain layouts (so a bare solver world can be built from
// the same numbers) plus builders and drivers for our world. Shared by the tests and the
// benchmarks; a full-frame variant can drive the same layouts through scene objects.
namespace testsupport::physics {
using namespace engine;  // written in the engine's terms

struct StaticBox {
    Vec3 center{0.0f};       // units
    Vec3 halfExtents{0.5f};  // units
    float yawDegrees = 0;    // turn about +Y
};

Quat Yaw(float degrees);

// A merge board: 80 unit boxes resting on a walled floor; every simulated second one of
// them (in turn) is launched up the board by an impulse.
struct MergeBoardLayout {
    float dt = 0.02f;         // s per fixed step
    int stepsPerLaunch = 50;  // one launch per simulated second
    Vec3 boxHalfExtents{0.5f};
    float boxMass = 1.0f;  // kg
    float friction = 0.6f;
    float angularDrag = 0.05f;              // 1/s
    Vec3 launchImpulse{0.0f, 0.0f, 23.0f};  // N·s
    std::vector<StaticBox> statics;         // floor and walls
    std::vector<Vec3> boxes;                // resting centres
};

MergeBoardLayout MakeMergeBoardLayout();
// Index of the box launched just before `step` runs, or -1.
int LaunchedBoxAt(const MergeBoardLayout& layout, int step);

struct MergeBoard {
    std::vector<BodyHandle> statics;
    std::vector<BodyHandle> boxes;
};

struct BodyPose {
    Vec3 position{0.0f};
    Quat rotation = QuatIdentity();
};

MergeBoard BuildMergeBoard(PhysicsWorld& world, const MergeBoardLayout& layout);
// One fixed step as the game runs it: the launch when due, the step, then every box pose
// into `poses` and the new contacts read. Returns how many contacts began.
int StepMergeBoard(PhysicsWorld& world, const MergeBoard& board, const MergeBoardLayout& layout,
                   int step, std::vector<BodyPose>& poses);

// A ball stream: balls fly at constant speed among static boxes in a walled arena, moved by
// sphere casts and mirrored on the hit normals, as the bricks game moves its balls.
struct BallStreamLayout {
    float frameDt = 1.0f / 60.0f;  // s per frame
    float ballRadius = 0.15f;      // units
    float speed = 20.0f;           // units/s
    float backOff = 0.005f;        // units a ball stops short of a surface
    int maxBounces = 4;            // per frame
    int layer = 12;
    std::vector<StaticBox> statics;  // 4 walls and 56 blocks
    std::vector<Vec3> ballStarts;
    std::vector<Vec3> ballDirections;  // unit, horizontal
};

BallStreamLayout MakeBallStreamLayout(int balls = 200, uint32_t seed = 1);
std::vector<BodyHandle> BuildBallStream(PhysicsWorld& world, const BallStreamLayout& layout);

struct Ball {
    Vec3 position{0.0f};
    Vec3 direction{0.0f};
};

struct BallHit {
    float distance = 0;
    Vec3 normal{0.0f};
};

std::vector<Ball> StartBalls(const BallStreamLayout& layout);

// Mirror of `direction` on `normal`, kept horizontal and of unit length (straight back when
// the mirror has no horizontal part).
Vec3 Bounce(Vec3 direction, Vec3 normal);

// Moves every ball one frame; `cast(origin, direction, maxDistance)` returns an optional
// BallHit for a sphere of the layout's radius. Returns how many bounces happened.
template <class CastFn>
int AdvanceBalls(std::vector<Ball>& balls, const BallStreamLayout& layout, CastFn&& cast) {
    int bounces = 0;
    for (Ball& ball : balls) {
        float remaining = layout.speed * layout.frameDt;
        for (int b = 0; b <= layout.maxBounces && remaining > 0; ++b) {
            const std::optional<BallHit> hit =
                cast(ball.position, ball.direction, remaining + layout.backOff);
            if (!hit || hit->distance - layout.backOff >= remaining) {
                ball.position += ball.direction * remaining;
                break;
            }
            const float travel = std::fmax(hit->distance - layout.backOff, 0.0f);
            ball.position += ball.direction * travel;
            remaining -= travel;
            ball.direction = Bounce(ball.direction, hit->normal);
            ++bounces;
        }
    }
    return bounces;
}

}  // namespace testsupport::physics
