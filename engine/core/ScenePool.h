#pragma once
#include <vector>

#include "engine/core/World.h"

namespace engine {

// The scene-object pool: hands out clones of templates and takes them back. Which clones
// are out is tracked explicitly, so deactivating a clone never frees it and a second
// return is a no-op. Free clones are reused oldest first; the pool grows on demand.
class ScenePool {
public:
    explicit ScenePool(World& world) : _world(world) {}

    // A clone of `templ` at `position`/`rotation` under `parent` (world root if none),
    // active. Created inactive first, so its enable call comes once.
    SceneObject& Take(const Template& templ, Vec3 position, Quat rotation,
                      Transform* parent = nullptr);
    // Deactivates and frees a clone handed out by this pool; false if it was not out.
    bool Return(SceneObject& clone);
    bool IsHandedOut(const SceneObject& clone) const;
    // Clones of `templ` currently handed out, in the order they were taken.
    std::vector<SceneObject*> HandedOut(const Template& templ) const;
    std::vector<SceneObject*> HandedOutAll() const;
    size_t FreeCount(const Template& templ) const;
    // Creates free clones up front.
    void Prewarm(const Template& templ, int count, Transform* parent = nullptr);

private:
    struct Entry {
        const Template* templ;
        Ref<SceneObject> clone;
        bool out;
        uint64_t takenOrder;
    };
    std::vector<SceneObject*> Collect(const Template* templ) const;
    std::vector<Entry> _entries;
    World& _world;
    uint64_t _takeCounter = 0;
};

}  // namespace engine
