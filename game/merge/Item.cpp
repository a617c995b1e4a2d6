/*
 * Forwards launch and start calls to sibling components cached at creation, any of which may be
 * absent, and lets an item go back to its pool once per use.
 */
#include "game/merge/Item.h"

#include "engine/core/SceneObject.h"
#include "engine/core/ScenePool.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/tween/scene/TransformTweens.h"
#include "game/merge/Mover.h"
#include "game/merge/ZoneChecker.h"

void Item::OnCreated() {
    _rigidbody = GetComponent<engine::Rigidbody>();
    _zoneChecker = GetComponent<::ZoneChecker>();
    _mover = GetComponent<::Mover>();
}

void Item::OnBecameInactive() {
    engine::tweens::KillAll(Owner());
}

void Item::Shoot() {
    if (!Owner().ActiveInHierarchy()) return;
    if (_mover) _mover->Shoot();
    if (_zoneChecker) StartRoutine(_zoneChecker->ExitFromStart());
}

void Item::SetOnStart() {
    if (_zoneChecker) _zoneChecker->SetOnStart();
}

bool Item::IsOnTheStart() const {
    return _zoneChecker && _zoneChecker->IsOnTheStart();
}

bool Item::ReturnToPool() {
    if (auto pool = _pool.lock()) {
        if (!pool->IsHandedOut(Owner())) return false;
        // The count grows before the return, so an ItemRef from this use already reads as none
        // while Return runs.
        ++_use;
        pool->Return(Owner());
        return true;
    }
    // Without a pool, the object's own active flag tells whether the item is out.
    if (!Owner().ActiveSelf()) return false;
    ++_use;
    Owner().SetActive(false);
    return true;
}
