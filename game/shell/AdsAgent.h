#pragma once
#include "engine/core/Component.h"

// The advertising component as the shell sees it. It lives in the boot scene and makes
// itself known when it is created; until then (or once it is gone) the shell's call is
// skipped.
class IAdsAgent {
public:
    virtual ~IAdsAgent() = default;
    virtual void Init() = 0;
};

namespace AdsAgent {
// Weak: reads as none once `owner` is destroyed.
void Register(engine::Component& owner, IAdsAgent& agent);
IAdsAgent* Get();
}  // namespace AdsAgent
