#pragma once
#include <string_view>

// How a synced timer counts.
enum class TimerType {
    UpdateTick = 0,          // per frame, game time
    UpdateTickUnscaled = 1,  // per frame, real time
    OneSecTick = 2,          // whole shared seconds, game time
    OneSecTickUnscaled = 3,  // whole shared seconds, real time
};

// Why a timer's value or state changed.
enum class TimeChangingSource {
    TimerStarted = 0,
    TimerFinished = 1,
    TimerPaused = 2,
    TimerUnpaused = 3,
    TimePassed = 4,
    TimeForceChanged = 5,
};

bool IsValidTimerType(TimerType type);
// "UpdateTick", ...; "Unknown" outside the four values.
std::string_view TimerTypeName(TimerType type);
