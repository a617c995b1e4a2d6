#include <algorithm>
#include <cmath>
#include <optional>

#include "BricksFixture.h"
#include "engine/physics/scene/Physics.h"
#include "game/bricks/Layers.h"
#include "game/bricks/item/Triangle.h"
#include "game/bricks/ui/UIViewerGame.h"

namespace brickstest {
namespace {

using BricksBreaker::Ball;
using BricksBreaker::RaycastMover;
using engine::Vec3;
namespace layout = scenes::bricks;

constexpr float kStopShort =
    RaycastMover::kRadius + RaycastMover::kBackOff;  // centre to surface at rest

Vec3 Mirror(Vec3 d, Vec3 n) {
    return d - 2.0f * glm::dot(d, n) * n;
}

struct Bounce {
    Vec3 before, after;  // flight directions
    Vec3 at;             // ball centre when it turned
};

// Steps until the ball's flight direction changes.
std::optional<Bounce> NextBounce(BricksScene& scene, Ball& ball, float limit = 5) {
    const Vec3 before = ball.Mover()->MoveDirection();
    std::optional<Bounce> bounce;
    scene.RunUntil(
        [&] {
            if (!ball.Owner().ActiveInHierarchy()) return true;
            const Vec3 now = ball.Mover()->MoveDirection();
            if (glm::distance(now, before) < 1e-6f) return false;
            bounce = Bounce{before, now, ball.GetTransform().Position()};
            return true;
        },
        limit);
    return bounce;
}

class BallMotion : public ::testing::Test {
protected:
    BricksScene scene{FreshFolder("motion")};
    void SetUp() override { scene.ClearBoard(); }
    Ball& Flying() {
        auto balls = scene.FlyingBalls();
        EXPECT_EQ(balls.size(), 1u);
        return *balls.front();
    }
};

// A ball flies at its speed times the time scale, frame after frame, and stops exactly
// short of the surface it meets: a cube face 10 units ahead is reached in about 0.5 s.
TEST_F(BallMotion, ConstantSpeedUpToTheSurface) {
    struct Case {
        float timeScale;
        int framesToArrive;  // ceil((10 - 0.305) / (20 * scale / 60))
    };
    const Case cases[] = {{1, 30}, {2, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        scene.ClearBoard();
        scene.LaunchFrom(3);
        scene.Place(ItemType::Cube, {3, 0, 10 + layout::kItemHalfSize}, 1000);
        scene.ShootAlong({0, 0, 1});
        engine::Time::SetTimeScale(c.timeScale);
        Ball& ball = Flying();
        const float step = 20.0f * kFrameStep * c.timeScale;
        const float stopZ = 10 - kStopShort;
        // Shot in the release frame, it moves from the next frame on.
        int frames = 0;
        Vec3 last = ball.GetTransform().Position();
        while (last.z < stopZ - 1e-4f && frames < 100) {
            scene.Frame();
            ++frames;
            const Vec3 now = ball.GetTransform().Position();
            EXPECT_NEAR(glm::distance(now, last), std::min(step, stopZ - last.z), 1e-3f)
                << "frame " << frames;
            EXPECT_NEAR(now.x, 3, 1e-3f);
            last = now;
        }
        EXPECT_EQ(frames, c.framesToArrive);
        EXPECT_NEAR(last.z, stopZ, 1e-3f);
        const auto bounce = NextBounce(scene, ball);
        ASSERT_TRUE(bounce);
        EXPECT_NEAR(bounce->after.z, -1, 1e-5f);  // back along the way it came
        EXPECT_TRUE(scene.UntilAllBack());
    }
}

// Each bounce mirrors the flight on the normal of the face that was met, keeps it level
// and of unit length.
TEST_F(BallMotion, ReflectsOnTheNormalOfTheSurfaceMet) {
    struct Case {
        const char* what;
        float launchX;
        Vec3 direction;
        std::optional<ItemType> item;  // placed at `itemAt`
        Vec3 itemAt;
        Vec3 normal;  // expected; zero: radial from the item's axis
    };
    const Case cases[] = {
        {"left wall", 3, {-1, 0, 1}, {}, {}, {1, 0, 0}},
        {"right wall", 3, {1, 0, 1.2f}, {}, {}, {-1, 0, 0}},
        {"top wall", 3, {0, 0, 1}, {}, {}, {0, 0, -1}},
        {"cube front face", 3, {0.05f, 0, 1}, ItemType::Cube, {3, 0, 6}, {0, 0, -1}},
        {"cube side face", 3, {1.25f, 0, 6}, ItemType::Cube, {5, 0, 6}, {-1, 0, 0}},
        {"cylinder", 3, {0.05f, 0, 1}, ItemType::Cylinder, {3, 0, 6}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.ClearBoard();
        scene.LaunchFrom(c.launchX);
        if (c.item) scene.Place(*c.item, c.itemAt, 1000);
        scene.ShootAlong(c.direction);
        Ball& ball = Flying();
        const auto bounce = NextBounce(scene, ball);
        ASSERT_TRUE(bounce);
        Vec3 n = c.normal;
        if (n == Vec3(0)) {
            // The touch lies a back-off further along the old path.
            const Vec3 touch = bounce->at + bounce->before * RaycastMover::kBackOff;
            n = glm::normalize(Vec3(touch.x - c.itemAt.x, 0, touch.z - c.itemAt.z));
        }
        const Vec3 expected = Mirror(bounce->before, n);
        EXPECT_NEAR(bounce->after.x, expected.x, 2e-3f);
        EXPECT_NEAR(bounce->after.z, expected.z, 2e-3f);
        EXPECT_EQ(bounce->after.y, 0);
        EXPECT_NEAR(glm::length(bounce->after), 1, 1e-5f);
        EXPECT_TRUE(scene.UntilAllBack());
    }
}

// The point of segment ab nearest to p, on the board plane.
Vec3 NearestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return a + ab * t;
}

// A wedge, whatever its orientation, mirrors the ball on the normal where it touched: one
// of its faces, or the direction from an edge between two.
TEST_F(BallMotion, ReflectsOnTheWedgeWhereItTouches) {
    const Vec3 centre{3, 0, 6};
    for (int shot = 0; shot < 16; ++shot) {
        SCOPED_TRACE(shot);
        scene.ClearBoard();
        scene.LaunchFrom(3);
        auto* wedge =
            static_cast<BricksBreaker::Triangle*>(scene.Place(ItemType::Triangle, centre, 1000));
        ASSERT_NE(wedge, nullptr);
        const engine::Quat turn = engine::QuatFromEuler(
            {0, static_cast<float>(BricksBreaker::Triangle::kAngles[wedge->Orientation()]), 0});
        const float h = layout::kItemHalfSize;
        const Vec3 corners[] = {centre + turn * Vec3(-h, 0, -h), centre + turn * Vec3(h, 0, -h),
                                centre + turn * Vec3(-h, 0, h)};
        scene.ShootAlong({0.03f * static_cast<float>(shot % 8) - 0.1f, 0, 1});
        Ball& ball = Flying();
        const auto bounce = NextBounce(scene, ball);
        ASSERT_TRUE(bounce);
        auto nearestTo = [&](Vec3 p) {
            Vec3 best = NearestOnSegment(p, corners[0], corners[1]);
            for (int i = 1; i < 3; ++i) {
                const Vec3 q = NearestOnSegment(p, corners[i], corners[(i + 1) % 3]);
                if (glm::distance(q, p) < glm::distance(best, p)) best = q;
            }
            return best;
        };
        // Where the resting ball, moved on along its old path, would touch the wedge.
        float lo = 0, hi = 0.05f;
        for (int i = 0; i < 40; ++i) {
            const float mid = (lo + hi) / 2;
            const Vec3 p = bounce->at + bounce->before * mid;
            (glm::distance(nearestTo(p), p) > RaycastMover::kRadius ? lo : hi) = mid;
        }
        const Vec3 touch = bounce->at + bounce->before * lo;
        EXPECT_LT(lo, 0.02f);
        const Vec3 nearest = nearestTo(touch);
        const Vec3 expected = Mirror(bounce->before, glm::normalize(touch - nearest));
        // A face gives its normal exactly; a corner's rounding leaves the cast a little
        // latitude (about a degree).
        bool atCorner = false;
        for (const Vec3& c : corners) atCorner = atCorner || glm::distance(c, nearest) < 1e-3f;
        EXPECT_LT(glm::distance(bounce->after, expected), atCorner ? 0.03f : 3e-3f)
            << "orientation " << wedge->Orientation() << " after " << bounce->after.x << ", "
            << bounce->after.z;
        EXPECT_TRUE(scene.UntilAllBack());
    }
}

// However balls bounce through a crowded board, at normal and at double speed (the
// speed-up), none ever overlaps a wall or an item, nor leaves the walled field.
TEST_F(BallMotion, NeverPassesIntoAnItemOrAWall) {
    const ItemType kinds[] = {ItemType::Cube, ItemType::Triangle, ItemType::Cylinder};
    scene.Progress().AddBalls(9);
    for (float timeScale : {1.0f, 2.0f}) {
        SCOPED_TRACE(timeScale);
        scene.ClearBoard();
        for (int z = 8; z <= 14; z += 2)
            for (int x = (z / 2) % 2; x < layout::kColumns; x += 2)
                scene.Place(kinds[(x + z) % 3], {static_cast<float>(x), 0, static_cast<float>(z)},
                            1 << 20);
        scene.LaunchFrom(1);
        scene.ShootAlong({1, 0, 0.15f});
        int checked = 0;
        for (int frame = 0; frame < 1200 && !scene.FlyingBalls().empty(); ++frame) {
            engine::Time::SetTimeScale(timeScale);
            scene.Frame();
            for (Ball* ball : scene.FlyingBalls()) {
                const Vec3 p = ball->GetTransform().Position();
                ASSERT_TRUE(engine::Physics::OverlapSphere(p, RaycastMover::kRadius - 0.01f,
                                                           BricksBreaker::Layers::kBounceMask)
                                .empty())
                    << "frame " << frame << " at " << p.x << ", " << p.z;
                ASSERT_GT(p.x, layout::kLeftX);
                ASSERT_LT(p.x, layout::kRightX);
                ASSERT_LT(p.z, layout::kTopZ);
                ASSERT_EQ(p.y, 0);
                ++checked;
            }
        }
        EXPECT_GT(checked, 1000 / timeScale);
        EXPECT_TRUE(scene.UntilAllBack(5));
    }
}

// One contact wears one point off, however long the ball rests against the face; a
// second contact (the next round's shot) another one.
TEST_F(BallMotion, DamagesOncePerContact) {
    scene.LaunchFrom(3);
    auto* cube = static_cast<BricksBreaker::Cube*>(scene.Place(ItemType::Cube, {3, 0, 6}, 10));
    int damaged = 0, scored = 0;
    auto onDamage = BricksBreaker::Cube::DamagedEvent.Subscribe([&](int d) { damaged += d; });
    auto onScore = BricksBreaker::Cube::AddingScoreEvent.Subscribe([&](int s) { scored += s; });
    scene.ShootAlong({0, 0, 1});
    ASSERT_TRUE(scene.UntilAllBack());
    EXPECT_EQ(cube->Health(), 9);
    EXPECT_EQ(damaged, 1);
    EXPECT_EQ(scored, 1);
    scene.LaunchFrom(3);
    scene.ShootAlong({0, 0, 1});
    ASSERT_TRUE(scene.UntilAllBack());
    EXPECT_EQ(cube->Health(), 8);
    EXPECT_EQ(damaged, 2);
}

// A ball coming home enters the finish zone and leaves the board there, counted once.
TEST_F(BallMotion, ReturnsAtTheFinishLine) {
    scene.LaunchFrom(3);
    int returned = 0;
    auto onReturn = Ball::BallReturnedEvent.Subscribe([&] { ++returned; });
    scene.ShootAlong({0, 0, 1});
    Ball& ball = Flying();
    float lowest = 100;
    scene.RunUntil(
        [&] {
            if (ball.Owner().ActiveInHierarchy())
                lowest = std::min(lowest, ball.GetTransform().Position().z);
            return !ball.Owner().ActiveInHierarchy();
        },
        5);
    EXPECT_EQ(returned, 1);
    EXPECT_FALSE(ball.IsShot());
    EXPECT_LT(lowest, layout::kFinishNearZ + RaycastMover::kRadius + 0.02f);
    EXPECT_GT(lowest,
              layout::kBottomZ + kStopShort - 0.01f);  // in the zone, short of the wall behind it
    scene.Run(2);
    EXPECT_EQ(returned, 1);
}

// The recall answers only balls in flight; a ball handed out again by the pool starts
// still, where it stands.
TEST_F(BallMotion, RecallCountsOnlyShotBallsAndPooledBallsStartStill) {
    int returned = 0;
    auto onReturn = Ball::BallReturnedEvent.Subscribe([&] { ++returned; });
    UI::BricksBreaker::UIViewerGame::ReturningToFinishEvent.Raise();
    EXPECT_EQ(returned, 0);
    ASSERT_NE(scene.Spawner().CurrentBall(), nullptr);

    scene.Progress().AddBalls(4);
    scene.ShootAlong({0.3f, 0, 1});
    scene.Run(1.5f);
    ASSERT_EQ(scene.FlyingBalls().size(), 5u);
    UI::BricksBreaker::UIViewerGame::ReturningToFinishEvent.Raise();
    EXPECT_EQ(returned, 5);
    EXPECT_TRUE(scene.FlyingBalls().empty());

    ASSERT_TRUE(scene.UntilAllBack(3));
    Ball* again = scene.Spawner().CurrentBall();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->Mover()->CanMove());
    EXPECT_EQ(again->Mover()->CollisionPoint(), again->GetTransform().Position());
}

}  // namespace
}  // namespace brickstest
