#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Queries.h"

// Physics layers of the bricks-breaker scene.
namespace BricksBreaker::Layers {

inline constexpr int kAim = 10;     // the aiming surface under the board
inline constexpr int kBounce = 12;  // walls and numbered items: what balls bounce off
inline constexpr int kBall = 13;
inline constexpr int kPickup = 14;  // trigger volumes of bombs and pick-up balls
inline constexpr int kFinish = 15;  // the finish zone where balls return

inline constexpr uint32_t kAimMask = engine::LayerBit(kAim);
inline constexpr uint32_t kBounceMask = engine::LayerBit(kBounce);  // 4096

// Whether two of the layers above meet: only balls meet anything (bounce surfaces,
// pick-ups, the finish zone); items and walls never report contacts among themselves.
bool Collide(int layerA, int layerB);

}  // namespace BricksBreaker::Layers

namespace BricksBreaker {

// Sets the pairs of the game's layers while the scene is loaded and puts back what was
// there when it goes, so a scene loaded later finds the matrix as it left it.
class LayerMatrix : public engine::Component {
protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    struct Pair {
        int a, b;
        bool collided;
    };
    std::vector<Pair> _previous;
};

}  // namespace BricksBreaker
