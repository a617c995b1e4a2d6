#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "tests/support/physics/Scenes.h"

// The benchmark workloads done directly on the solver library, the way a program without
// our world would: same shapes, materials and sleep settings, its own defaults otherwise.
namespace bench_physics {

class RawMergeBoard {
public:
    explicit RawMergeBoard(const testsupport::physics::MergeBoardLayout& layout);
    ~RawMergeBoard();
    // Launch when due, step, read every box pose and count the touching pairs.
    int Step(int step, std::vector<testsupport::physics::BodyPose>& poses);

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

class RawBallWorld {
public:
    explicit RawBallWorld(const testsupport::physics::BallStreamLayout& layout);
    ~RawBallWorld();
    // The solver's generic convex sweep of the layout's ball.
    std::optional<testsupport::physics::BallHit> Cast(engine::Vec3 origin, engine::Vec3 direction,
                                                      float maxDistance) const;

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

}  // namespace bench_physics
