#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// How one part of the game reaches a component that lives elsewhere and may be absent (the
// advertising component, the game-services handler, the merge interface's pop-ups): the
// component registers itself when it is created; until then, or once its owner is
// destroyed, the slot reads as none and the caller skips the call.
template <class T>
class AgentSlot {
public:
    void Set(engine::Component& owner, T& agent) {
        _owner = &owner;
        _agent = &agent;
    }
    T* Get() const { return _owner ? _agent : nullptr; }
    // The slot is held by `owner` (alive).
    bool HeldBy(const engine::Component& owner) const { return _owner.Is(&owner); }
    void Clear() { *this = AgentSlot(); }

private:
    engine::Ref<engine::Component> _owner;
    T* _agent = nullptr;
};
