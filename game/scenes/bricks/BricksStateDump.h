#pragma once
#include "engine/core/Component.h"

namespace scenes::bricks {

// Adds the bricks-breaker game to the headless runner's state dump ("bricks"): the
// progress record, the launcher (waiting ball, balls in flight) and every item on the
// board. Registered while active.
class BricksStateDump : public engine::Component {
public:
    static constexpr const char* kName = "bricks";

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;
};

}  // namespace scenes::bricks
