#pragma once
#include <cstdint>
#include <functional>

namespace engine {
class World;
}

namespace scenes::bricks {

// The autoplay bot of the headless runner (`--game bricks --autoplay`). Called once per
// frame before the frame runs, it plays through the real input path: it presses the touch
// panel over the lowest row of items (a small random spread around one of them), drags,
// releases, and presses the restart button after a game over. Its spread draws come from
// its own generator seeded with `seed`.
std::function<void(engine::World&)> MakeBricksBot(uint64_t seed);

}  // namespace scenes::bricks
