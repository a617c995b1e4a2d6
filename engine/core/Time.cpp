/*
 * Reads and sets the timing of whichever world is current at the moment of the call. With no
 * world, a shared fallback of TimeState defaults answers instead, and a scale set there is not
 * carried into a world made later.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {
namespace {
TimeState& Current() {
    static TimeState fallback;
    World* world = World::Current();
    return world ? world->GetTime() : fallback;
}
}  // namespace

float Time::DeltaTime() {
    return Current().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Current().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return Current().fixedDeltaTime;
}
float Time::TimeScale() {
    return Current().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative or NaN scale fails the comparison and becomes 0, which stops game time.
    Current().timeScale = scale >= 0 ? scale : 0;
}
double Time::Now() {
    return Current().time;
}
double Time::UnscaledNow() {
    return Current().unscaledTime;
}
double Time::RealtimeSinceStartup() {
    return Current().realtimeSinceStartup;
}
uint64_t Time::FrameCount() {
    return Current().frameCount;
}

}  // namespace engine
