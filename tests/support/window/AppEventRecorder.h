#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace testsupport {

// Keeps every focus and pause change the window system delivers to the world, in order.
class AppEventRecorder : public engine::Component {
public:
    std::vector<bool> focus, pauses;

protected:
    void OnAppFocus(bool f) override { focus.push_back(f); }
    void OnAppPause(bool p) override { pauses.push_back(p); }
};

}  // namespace testsupport
