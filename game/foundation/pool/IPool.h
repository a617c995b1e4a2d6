#pragma once
#include <vector>

namespace engine {
class Component;
}

// The untyped view of a pool, so a holder of several differently typed pools can list
// and clear them together.
class IPool {
public:
    virtual ~IPool() = default;

    // Every object the pool has made, in creation order.
    virtual std::vector<engine::Component*> Pool() const = 0;
    // The objects currently in use (active in the hierarchy), in creation order.
    virtual std::vector<engine::Component*> SpawnedList() const = 0;
    // Deactivates every object of the pool; nothing is destroyed.
    virtual void DespawnAll() = 0;
};
