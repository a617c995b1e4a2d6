/*
 * Lays out two physics scenes as plain numbers, creates their bodies in a PhysicsWorld and steps
 * the box scene. Handles come back in layout order, so one index picks the same box in
 * layout.boxes, board.boxes and poses, and StepMergeBoard must get the layout its board was built
 * from. Balls are not bodies: StartBalls copies their starts into plain values, which AdvanceBalls
 * moves with Bounce giving each new direction.
 */
#include "tests/support/physics/Scenes.h"

#include <random>

namespace testsupport::physics {
using namespace engine;  // written in the engine's terms

Quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
}

MergeBoardLayout MakeMergeBoardLayout() {
    MergeBoardLayout layout;
    // Floor top at y = 0; walls close x in [-3, 3] and z in [0, 24].
    layout.statics = {
        {{0.0f, -0.5f, 12.0f}, {4.0f, 0.5f, 13.0f}}, {{-3.5f, 1.0f, 12.0f}, {0.5f, 1.0f, 13.0f}},
        {{3.5f, 1.0f, 12.0f}, {0.5f, 1.0f, 13.0f}},  {{0.0f, 1.0f, 24.5f}, {4.0f, 1.0f, 0.5f}},
        {{0.0f, 1.0f, -0.5f}, {4.0f, 1.0f, 0.5f}},
    };
    // The 5 by 16 grid spans x from -2.4 to 2.4 and z from 2.0 to 21.5, inside the walls. Unit
    // boxes at these pitches leave gaps of 0.2 and 0.3, and a centre height of one half extent
    // rests them on the floor.
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 5; ++column)
            layout.boxes.push_back(Vec3(-2.4f + 1.2f * float(column), layout.boxHalfExtents.y,
                                        2.0f + 1.3f * float(row)));
    return layout;
}

int LaunchedBoxAt(const MergeBoardLayout& layout, int step) {
    // These tests also guard the modulo by the launch interval and the one by the box count below.
    if (layout.boxes.empty() || layout.stepsPerLaunch <= 0 || step % layout.stepsPerLaunch != 0)
        return -1;
    // With 50 steps per launch and 80 boxes, step 50 launches box 1 and step 4000 wraps round to
    // box 0.
    return (step / layout.stepsPerLaunch) % int(layout.boxes.size());
}

MergeBoard BuildMergeBoard(PhysicsWorld& world, const MergeBoardLayout& layout) {
    MergeBoard board;
    // Ids run on from statics to boxes without a gap: five statics take 1 to 5, so the first box
    // gets 6.
    uint64_t id = 1;
    for (const StaticBox& s : layout.statics)
        board.statics.push_back(
            world.CreateBody({.kind = BodyKind::Static,
                              .friction = layout.friction,
                              .position = s.center,
                              .rotation = Yaw(s.yawDegrees),
                              .userId = id++,
                              .shapes = {BoxShape{.halfExtents = s.halfExtents}}}));
    for (const Vec3& p : layout.boxes)
        board.boxes.push_back(
            world.CreateBody({.mass = layout.boxMass,
                              .angularDrag = layout.angularDrag,
                              .friction = layout.friction,
                              .position = p,
                              .userId = id++,
                              .shapes = {BoxShape{.halfExtents = layout.boxHalfExtents}}}));
    return board;
}

int StepMergeBoard(PhysicsWorld& world, const MergeBoard& board, const MergeBoardLayout& layout,
                   int step, std::vector<BodyPose>& poses) {
    // The impulse goes in before the step, so the step that launches a box already moves it.
    const int launched = LaunchedBoxAt(layout, step);
    if (launched >= 0)
        world.AddForce(board.boxes[size_t(launched)], layout.launchImpulse, ForceMode::Impulse);
    world.Step(layout.dt);
    // The caller can pass the same vector each step and its storage is reused.
    poses.resize(board.boxes.size());
    for (size_t i = 0; i < board.boxes.size(); ++i)
        poses[i] = {world.GetPosition(board.boxes[i]), world.GetRotation(board.boxes[i])};
    return int(world.NewContacts().size());
}

BallStreamLayout MakeBallStreamLayout(int balls, uint32_t seed) {
    BallStreamLayout layout;
    // Arena x, z in [-10, 10] at ball height y = 0.5.
    layout.statics = {
        {{0.0f, 0.5f, -10.5f}, {11.0f, 0.5f, 0.5f}},
        {{0.0f, 0.5f, 10.5f}, {11.0f, 0.5f, 0.5f}},
        {{-10.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 10.0f}},
        {{10.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 10.0f}},
    };
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 8; ++column) {
            const int n = row * 8 + column;
            // The index n varies the blocks without randomness: n = 3 gives a half width of 0.4
            // and a yaw of 111 % 90 = 21 degrees.
            layout.statics.push_back(
                {{-8.4f + 2.4f * float(column), 0.5f, -7.2f + 2.4f * float(row)},
                 {0.4f + 0.1f * float(n % 3), 0.5f, 0.4f},
                 float((n * 37) % 90)});
        }
    // Rejected points use up draws too, so changing a block or the clearance shifts the balls that
    // follow, even with the same seed.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-9.5f, 9.5f), angle(0.0f, 6.2831853f);
    // Starts keep clear of every box in the ball plane (distance to the turned rectangle).
    auto clear = [&](Vec3 p) {
        for (const StaticBox& s : layout.statics) {
            // The conjugate undoes the box's yaw, so the test below can treat the box as
            // axis-aligned.
            const Vec3 local = glm::conjugate(Yaw(s.yawDegrees)) * (p - s.center);
            const Vec2 q =
                glm::abs(Vec2(local.x, local.z)) - Vec2(s.halfExtents.x, s.halfExtents.z);
            // Signed distance to the rectangle: the first term counts outside it, the second is
            // negative inside. For half extents 0.4 by 0.4, a local offset of (0.7, 0.8) gives q =
            // (0.3, 0.4) and a gap of 0.5.
            const float gap =
                glm::length(glm::max(q, Vec2(0.0f))) + std::fmin(std::fmax(q.x, q.y), 0.0f);
            if (gap < layout.ballRadius + 0.05f) return false;
        }
        return true;
    };
    // Draws until enough points pass, so the arena must have clear room. Only boxes are tested, so
    // balls may overlap each other.
    while (int(layout.ballStarts.size()) < balls) {
        const Vec3 p(coordinate(random), 0.5f, coordinate(random));
        if (!clear(p)) continue;
        const float a = angle(random);
        layout.ballStarts.push_back(p);
        layout.ballDirections.push_back(Vec3(std::cos(a), 0.0f, std::sin(a)));
    }
    return layout;
}

std::vector<BodyHandle> BuildBallStream(PhysicsWorld& world, const BallStreamLayout& layout) {
    std::vector<BodyHandle> bodies;
    uint64_t id = 1;
    // Ids start at 1 again here, and the walls come before the blocks.
    for (const StaticBox& s : layout.statics)
        bodies.push_back(world.CreateBody({.kind = BodyKind::Static,
                                           .layer = uint8_t(layout.layer),
                                           .position = s.center,
                                           .rotation = Yaw(s.yawDegrees),
                                           .userId = id++,
                                           .shapes = {BoxShape{.halfExtents = s.halfExtents}}}));
    return bodies;
}

std::vector<Ball> StartBalls(const BallStreamLayout& layout) {
    std::vector<Ball> balls;
    for (size_t i = 0; i < layout.ballStarts.size(); ++i)
        balls.push_back({layout.ballStarts[i], layout.ballDirections[i]});
    return balls;
}

Vec3 Bounce(Vec3 direction, Vec3 normal) {
    // The formula needs a unit normal: (0.6, 0, 0.8) on (0, 0, -1) becomes (0.6, 0, -0.8).
    Vec3 out = direction - 2.0f * glm::dot(direction, normal) * normal;
    out.y = 0;
    const float length = glm::length(out);
    // A normal tilted by 45 degrees can turn a level direction straight down, leaving nothing to
    // normalize once y is dropped. Going back avoids dividing by almost zero.
    if (length < 1e-5f) return Vec3(-direction.x, 0.0f, -direction.z);
    return out / length;
}

}  // namespace testsupport::physics
