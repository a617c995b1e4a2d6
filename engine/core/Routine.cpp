/*
 * Records in a routine's promise what a co_await is waiting for. Each await_transform sets the
 * wait kind, plus a target time, condition or nested routine where there is one, and then
 * suspends. Nothing here resumes the routine, so whoever drives it must read those fields. Timed
 * waits store an absolute time taken from the current world's clock.
 */
#include "engine/core/Routine.h"

#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine::detail {
namespace {
// Negative, NaN and infinite waits become zero, so the target is the current time.
double SafeSeconds(float s) {
    return std::isfinite(s) && s > 0 ? s : 0.0;
}
const TimeState& Clock() {
    static TimeState none;
    World* world = World::Current();
    return world ? world->GetTime() : none;
}
}  // namespace

void RoutinePromise::unhandled_exception() {
    try {
        // Rethrown only to read its message; the exception ends here and the coroutine goes on to
        // its final suspend point.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown exception");
    }
}

std::suspend_always RoutinePromise::await_transform(WaitSeconds w) {
    wait = WaitKind::GameTime;
    until = Clock().time + SafeSeconds(w.seconds);
    return {};
}

std::suspend_always RoutinePromise::await_transform(WaitRealSeconds w) {
    wait = WaitKind::RealTime;
    until = Clock().realtimeSinceStartup + SafeSeconds(w.seconds);
    return {};
}

std::suspend_always RoutinePromise::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    return {};
}

std::suspend_always RoutinePromise::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    condition = std::move(w.condition);
    return {};
}

std::suspend_always RoutinePromise::await_transform(WaitWhile w) {
    wait = WaitKind::While;
    condition = std::move(w.condition);
    return {};
}

std::suspend_always RoutinePromise::await_transform(Routine nested) {
    wait = WaitKind::Child;
    // The promise now owns the nested routine, so destroying the outer frame destroys it too.
    child = std::move(nested);
    return {};
}

}  // namespace engine::detail
