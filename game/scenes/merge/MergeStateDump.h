#pragma once
#include "engine/core/Component.h"

namespace scenes {

// Adds the merge board to the headless runner's state dump ("merge"): the run's record,
// the dead zone, the waiting item and every block on the board. Registered while active.
class MergeStateDump : public engine::Component {
public:
    static constexpr const char* kName = "merge";

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;
};

}  // namespace scenes
