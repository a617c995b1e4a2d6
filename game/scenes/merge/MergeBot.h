#pragma once
#include <cstdint>
#include <functional>

namespace engine {
class World;
}

namespace scenes {

// A player for headless runs of the merge scene. Once per frame, before the world's tick,
// it drives the pointer through engine::Input (the mouse acting as touch 0), so the
// launcher's own input path runs: it drags the waiting block towards a block of the same
// value that nothing stands in front of (any numbered block for a wildcard), else to the
// emptiest lane, and releases; it arms dynamite when the dead-zone alarm runs, and presses
// continue after a game over. `seed` only breaks ties between equal lanes.
std::function<void(engine::World&)> MakeMergeBot(uint64_t seed);

}  // namespace scenes
