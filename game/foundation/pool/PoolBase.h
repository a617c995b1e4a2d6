#pragma once
#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/foundation/pool/IPool.h"

// A pool of clones of one template, handing out the component T of each clone.
// An object is free exactly when its scene object is not active in the hierarchy: users
// give an object back by deactivating it. The pool never destroys anything; the engine
// destroys the clones with their scene. Main thread only.
template <class T>
class PoolBase : public IPool {
    static_assert(std::is_base_of_v<engine::Component, T>, "pooled objects are components");

public:
    // Clones are parented to `container` (the owner's own transform, as the game uses it).
    PoolBase(engine::Template templ, int count, engine::Transform& container)
        : _world(container.Owner().GetWorld()),
          _template(std::move(templ)),
          _container(&container) {
        Build(count);
    }
    // Clones have no parent.
    PoolBase(engine::World& world, engine::Template templ, int count)
        : _world(world), _template(std::move(templ)) {
        Build(count);
    }
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;

    const engine::Template& Template() const { return _template; }
    engine::Transform* Container() const { return _container; }
    bool AutoExpand() const { return _autoExpand; }
    void SetAutoExpand(bool autoExpand) { _autoExpand = autoExpand; }

    // The oldest free object placed at `position` (world) with the active state
    // `activate`; a new one when none is free and AutoExpand is on; else null.
    T* Spawn(engine::Vec3 position, bool activate) {
        T* item = Take();
        if (!item) return nullptr;
        item->GetTransform().SetPosition(position);
        item->Owner().SetActive(activate);
        return item;
    }
    // The same without placing: the object keeps the position it has.
    T* Spawn(bool activate) {
        T* item = Take();
        if (item) item->Owner().SetActive(activate);
        return item;
    }

    void DespawnAll() override {
        for (T* item : Items()) item->Owner().SetActive(false);
    }

    std::vector<engine::Component*> Pool() const override { return Untyped(Items()); }
    std::vector<engine::Component*> SpawnedList() const override { return Untyped(SpawnedItems()); }

    // Typed forms of Pool and SpawnedList. Clones destroyed by someone else drop out.
    std::vector<T*> Items() const {
        std::vector<T*> out;
        out.reserve(_pool.size());
        for (const auto& ref : _pool)
            if (T* item = ref.Get()) out.push_back(item);
        return out;
    }
    std::vector<T*> SpawnedItems() const {
        std::vector<T*> out;
        for (const auto& ref : _pool)
            if (T* item = ref.Get(); item && item->Owner().ActiveInHierarchy()) out.push_back(item);
        return out;
    }

private:
    void Build(int count) {
        // A negative count is a configuration slip, not a reason to fail.
        const int n = std::max(count, 0);
        _pool.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) Make();
    }

    T* Take() {
        for (const auto& ref : _pool)
            if (T* item = ref.Get(); item && !item->Owner().ActiveInHierarchy()) return item;
        return _autoExpand ? Make() : nullptr;
    }

    // Clones straight into the inactive state, so no enable call runs before use.
    T* Make() {
        if (_templateLacksComponent) return nullptr;
        engine::SceneObject& clone = _world.Clone(_template, _container, false);
        T* item = clone.GetComponent<T>();
        if (!item) {
            // Stop trying, or every request would make (and drop) another clone.
            _templateLacksComponent = true;
            engine::Log::Error("pool template '" + _template.name +
                               "' has no component of the pooled type");
            _world.Destroy(clone);
            return nullptr;
        }
        _pool.emplace_back(item);
        return item;
    }

    static std::vector<engine::Component*> Untyped(const std::vector<T*>& items) {
        return std::vector<engine::Component*>(items.begin(), items.end());
    }

    engine::World& _world;
    engine::Template _template;
    engine::Transform* _container = nullptr;
    bool _autoExpand = true;
    bool _templateLacksComponent = false;
    std::vector<engine::Ref<T>> _pool;
};
