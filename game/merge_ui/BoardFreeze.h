#pragma once
#include "engine/core/Component.h"

// Holds game time still while its object is active (a GamePause hold), so nothing on the
// board moves, merges or scores behind the panel it sits on. Counters and buttons that run
// in real time go on.
class BoardFreeze : public engine::Component {
protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;
};
