#include "game/foundation/timers/GlobalTimer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

// One repeating interval: fires once per whole interval of accumulated time.
struct Interval {
    double periodSeconds;
    double accumulated = 0;
    int count = 0;
};

struct ClockState {
    Interval second{GlobalTimer::SecondIntervalMs / 1000.0};
    Interval minute{GlobalTimer::MinuteIntervalMs / 1000.0};
    engine::Ref<engine::Component> driver;
};

ClockState& State() {
    static ClockState state;
    return state;
}

void Step(Interval& interval, double seconds, engine::Event<>& ticked) {
    interval.accumulated += seconds;
    while (interval.accumulated >= interval.periodSeconds) {
        interval.accumulated -= interval.periodSeconds;
        ++interval.count;
        ticked.Raise();
    }
}

// Counts like two system interval timers would, but on the main loop: each frame adds its
// real (unscaled) duration.
class GlobalTimerDriver : public engine::Component {
protected:
    void OnFrame() override {
        ClockState& state = State();
        // A driver replaced by a later Init lives on until the end of its frame; it must
        // not count.
        if (!state.driver.Is(this)) return;
        const double seconds = engine::Time::UnscaledDeltaTime();
        if (!std::isfinite(seconds) || seconds <= 0) return;
        Step(state.second, seconds, GlobalTimer::TickedOneSecondEvent());
        Step(state.minute, seconds, GlobalTimer::TickedOneMinuteEvent());
    }
};

}  // namespace

void GlobalTimer::Init() {
    Dispose();
    engine::World* world = engine::World::Current();
    if (!world) {
        engine::Log::Error("global timer: no world to run in; not started");
        return;
    }
    ClockState& state = State();
    state.second = Interval{SecondIntervalMs / 1000.0};
    state.minute = Interval{MinuteIntervalMs / 1000.0};
    engine::SceneObject& host = world->CreateObject("[GLOBAL TIMER]");
    world->KeepAcrossLoads(host);
    state.driver = host.AddComponent<GlobalTimerDriver>();
}

void GlobalTimer::Dispose() {
    ClockState& state = State();
    if (engine::Component* driver = state.driver.Get()) {
        driver->Owner().SetActive(false);
        driver->GetWorld().Destroy(driver->Owner());
    }
    state.driver.Reset();
}

bool GlobalTimer::IsRunning() {
    return static_cast<bool>(State().driver);
}

int GlobalTimer::SecondsFromStart() {
    return State().second.count;
}
int GlobalTimer::MinutesFromStart() {
    return State().minute.count;
}

engine::Event<>& GlobalTimer::TickedOneSecondEvent() {
    static engine::Event<> event;
    return event;
}

engine::Event<>& GlobalTimer::TickedOneMinuteEvent() {
    static engine::Event<> event;
    return event;
}
