#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class Mover;
class ZoneChecker;
namespace engine {
class Rigidbody;
class ScenePool;
}  // namespace engine

// Base of everything the launcher can shoot: numbered and empty blocks, wildcard blocks,
// dynamite. Items are pooled clones: created once, then taken and returned many times.
class Item : public engine::Component {
public:
    // Launches the item, when it is on the board.
    void Shoot();
    // Marks the item as standing on the launch position.
    void SetOnStart();

    // Hands the item back to the pool it was taken from (just switches it off when it has
    // none); false when it is not out (a second return).
    bool ReturnToPool();
    void SetPool(std::weak_ptr<engine::ScenePool> pool) { _pool = std::move(pool); }
    // Grows each time the item goes back to the pool, so a holder of an older use can tell
    // that the item it kept has left the board.
    uint64_t Use() const { return _use; }

    bool IsOnTheStart() const;

protected:
    // Finds the rigid body, mover and zone checker on the same object.
    void OnCreated() override;
    // A pooled item going inactive drops the tweens it started.
    void OnBecameInactive() override;

    engine::Rigidbody* Rigidbody() const { return _rigidbody; }
    ::ZoneChecker* ZoneChecker() const { return _zoneChecker; }
    ::Mover* Mover() const { return _mover; }

private:
    engine::Rigidbody* _rigidbody = nullptr;
    ::ZoneChecker* _zoneChecker = nullptr;
    ::Mover* _mover = nullptr;
    std::weak_ptr<engine::ScenePool> _pool;
    uint64_t _use = 0;
};

// An item held across frames. Reads as none once that use of the item is over (returned
// to the pool, perhaps already handed out again) or the item is gone.
template <class T = Item>
class ItemRef {
public:
    ItemRef() = default;
    ItemRef(T* item) : _item(item), _use(item ? item->Use() : 0), _set(item != nullptr) {}

    T* Get() const {
        T* item = _item.Get();
        return item && item->Use() == _use ? item : nullptr;
    }
    // The same use, and switched on in the scene.
    T* Active() const {
        T* item = Get();
        return item && item->Owner().ActiveInHierarchy() ? item : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    // An item was given (perhaps gone by now).
    bool WasSet() const { return _set; }
    void Reset() { *this = ItemRef(); }

private:
    engine::Ref<T> _item;
    uint64_t _use = 0;
    bool _set = false;
};
