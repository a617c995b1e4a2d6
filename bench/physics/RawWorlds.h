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
    explicit RawMergeBoard(const engine::physics_scenes::MergeBoardLayout& layout);
    ~RawMergeBoard();
    // Launch when due, step, read every box pose and count the touching pairs.
    int Step(int step, std::vector<engine::physics_scenes::BodyPose>& poses);

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

class RawBallWorld {
public:
    explicit RawBallWorld(const engine::physics_scenes::BallStreamLayout& layout);
    ~RawBallWorld();
    // The solver's generic convex sweep of the layout's ball.
    std::optional<engine::physics_scenes::BallHit> Cast(engine::Vec3 origin, engine::Vec3 direction,
                                                        float maxDistance) const;

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

}  // namespace bench_physics
