/*
 * Forwards vibration calls to one process-wide driver, skipping whichever of its functions is
 * unset.
 */
#include "game/bricks/fx/Vibration.h"

namespace BricksBreaker::Vibration {
namespace {
// Built on first use, so SetDriver() does not depend on static initialisation order.
Driver& Installed() {
    static Driver driver;
    return driver;
}
}  // namespace

void SetDriver(Driver driver) { Installed() = std::move(driver); }

void Init() {
    if (Installed().init) Installed().init();
}

void Vibrate(int milliseconds) {
    if (milliseconds > 0 && Installed().vibrate) Installed().vibrate(milliseconds);
}

}  // namespace BricksBreaker::Vibration
