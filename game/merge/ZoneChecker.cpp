#include "game/merge/ZoneChecker.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/merge/DeadZone.h"
#include "game/merge/Item.h"

engine::Routine ZoneChecker::ExitFromStart() {
    co_await engine::WaitSeconds{kLeaveStartDelay};
    _isOnTheStart = false;
}

void ZoneChecker::OnBecameActive() {
    _clearing = DeadZone::ClearingTheZoneEvent.Subscribe([this] {
        if (_isOnTheStart || GetTransform().Position().z >= _clearZoneLinePositionZ) return;
        // Back to the pool, not just switched off: a cleared clone that stays handed out
        // is never reused, and every continue would leave more of them behind.
        if (Item* item = GetComponent<Item>())
            item->ReturnToPool();
        else
            Owner().SetActive(false);
    });
}

void ZoneChecker::OnBecameInactive() {
    _clearing.Reset();
    _isOnTheStart = false;
    Uncount();
}

void ZoneChecker::Uncount() {
    if (!_isStayingInDeadZone) return;
    _isStayingInDeadZone = false;
    ExitDeadZoneEvent.Raise(-1);
}

void ZoneChecker::OnFrame() {
    if (_timeLeft > 0) _timeLeft -= engine::Time::DeltaTime();
    if (_isOnTheStart || _timeLeft > 0) return;
    const float z = GetTransform().Position().z;
    if (!_isStayingInDeadZone) {
        if (z < _deadZoneLinePositionZ) {
            _isStayingInDeadZone = true;
            EnterDeadZoneEvent.Raise(+1);
        }
        if (!_isStayingInDeadZone) {
            _timeLeft = kCheckInterval;
            return;
        }
    }
    // Exactly on the line keeps the state it had.
    if (z > _deadZoneLinePositionZ) Uncount();
    _timeLeft = kCheckInterval;
}
