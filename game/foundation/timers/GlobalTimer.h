#pragma once
#include "engine/core/Event.h"

// A process-wide clock counting whole seconds and minutes of real time since Init.
// Driven by the main loop (a driver object in the current world advancing by each
// frame's unscaled duration), so its events are raised on the main thread and
// listeners may touch scene state.
class GlobalTimer {
public:
    GlobalTimer() = delete;

    static constexpr int SecondIntervalMs = 1000;
    static constexpr int MinuteIntervalMs = 60000;

    // Starts both counts from zero in the current world; a running clock is disposed first.
    static void Init();
    // Stops both counts (the counters keep their values); harmless when not running.
    static void Dispose();
    static bool IsRunning();

    static int SecondsFromStart();
    static int MinutesFromStart();

    static engine::Event<>& TickedOneSecondEvent();
    static engine::Event<>& TickedOneMinuteEvent();
};
