#pragma once
#include <functional>

// The vibration plug-in as the bricks effects use it: initialise once, vibrate for a number
// of milliseconds. The platform installs its driver; without one the calls do nothing.
namespace BricksBreaker::Vibration {

struct Driver {
    std::function<void()> init;
    std::function<void(int milliseconds)> vibrate;
};

void SetDriver(Driver driver);
void Init();
void Vibrate(int milliseconds);

}  // namespace BricksBreaker::Vibration
