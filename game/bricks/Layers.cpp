/*
 * Sets which pairs of the game's layers report contacts, as long as the component lives: creation
 * saves the old setting of each pair before replacing it, and destruction writes the saved ones
 * back.
 */
#include "game/bricks/Layers.h"

#include "engine/core/Log.h"
#include "engine/physics/scene/PhysicsSystem.h"

namespace BricksBreaker {
namespace {
constexpr int kUsed[] = {Layers::kAim, Layers::kBounce, Layers::kBall, Layers::kPickup,
                         Layers::kFinish};

bool Touches(int other) {
    return other == Layers::kBounce || other == Layers::kPickup || other == Layers::kFinish;
}
}  // namespace

bool Layers::Collide(int a, int b) {
    return (a == kBall && Touches(b)) || (b == kBall && Touches(a));
}

void LayerMatrix::OnCreated() {
    engine::PhysicsSystem* physics = engine::PhysicsSystem::Current();
    if (!physics) {
        engine::Log::Error("bricks breaker: physics is not installed; balls will not bounce");
        return;
    }
    // j starts at i, so each unordered pair, a layer with itself included, comes up once:
    // 5+4+3+2+1 = 15 pairs.
    for (size_t i = 0; i < std::size(kUsed); ++i)
        for (size_t j = i; j < std::size(kUsed); ++j) {
            const int a = kUsed[i], b = kUsed[j];
            // The old value must be read before the next line overwrites it, or OnDestroyed would
            // restore the game's own setting.
            _previous.push_back({a, b, physics->Bodies().LayersCollide(a, b)});
            physics->Bodies().SetLayerCollision(a, b, Layers::Collide(a, b));
        }
}

void LayerMatrix::OnDestroyed() {
    engine::PhysicsSystem* physics = engine::PhysicsSystem::Current();
    if (!physics) return;
    for (const Pair& p : _previous) physics->Bodies().SetLayerCollision(p.a, p.b, p.collided);
}

}  // namespace BricksBreaker
