#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "game/scenes/merge/MergeScene.h"

// The merge scene's physics done directly on the solver library: the board's floor and
// walls, resting blocks, and every launch a new block pushed up the board from the launch
// line, stepped with the frame loop's fixed-step accumulator. Same shapes, masses,
// materials, damping and sleep settings as the scene's items.
namespace bench_merge {

class RawMergeScene {
public:
    RawMergeScene(const scenes::MergeSceneDef& def, const std::vector<BlockPositionIndex>& blocks);
    ~RawMergeScene();

    // A new block at `x` on the launch line, pushed forward.
    void Launch(float x);
    // One frame of `frameSeconds`: the fixed steps due, then every pose read back.
    void Frame(float frameSeconds);
    int BodyCount() const;

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

}  // namespace bench_merge
