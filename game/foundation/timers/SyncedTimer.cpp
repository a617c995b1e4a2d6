/*
 * Counts a time down by subtracting what the shared driver reports, until it reaches zero.
 * Starting and unpausing subscribe Tick to one driver event; pausing and stopping drop that
 * subscription. Code that goes on after raising an event first checks that the timer still exists,
 * because a listener may destroy it.
 */
#include "game/foundation/timers/SyncedTimer.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "game/foundation/timers/TimeInvoker.h"

namespace {

float Finite(float seconds) {
    // A NaN would fail both comparisons in Tick, and the countdown would never end.
    if (std::isfinite(seconds)) return seconds;
    engine::Log::Warning("synced timer: time is not a finite number; 0 s used");
    return 0;
}

TimerType Checked(TimerType type) {
    // Attach has no branch for other values, so an unknown type would never be subscribed.
    if (IsValidTimerType(type)) return type;
    engine::Log::Error("synced timer: unknown timer type " +
                       engine::FormatInt(static_cast<int>(type)) +
                       "; counting per frame in game time");
    return TimerType::UpdateTick;
}

}  // namespace

SyncedTimer::SyncedTimer(TimerType type, float seconds)
    : _type(Checked(type)), _remainingSeconds(Finite(seconds)) {}

void SyncedTimer::SetTime(float seconds) {
    _remainingSeconds = Finite(seconds);
    TimerValueChanged.Raise(_remainingSeconds, TimeChangingSource::TimeForceChanged);
}

void SyncedTimer::Start() {
    if (_isActive) return;
    // Started at 0, the timer raises TimerFinished here and, unless given more time, again on its
    // first tick. A negative time skips this and finishes on the first tick.
    if (_remainingSeconds == 0) {
        const std::weak_ptr<const char> alive = _alive;
        TimerFinished.Raise();
        // A listener may have started it (or destroyed it) meanwhile.
        if (alive.expired() || _isActive) return;
    }
    StartCounting();
}

void SyncedTimer::Start(float seconds) {
    if (_isActive) return;
    _remainingSeconds = Finite(seconds);
    const std::weak_ptr<const char> alive = _alive;
    TimerValueChanged.Raise(_remainingSeconds, TimeChangingSource::TimeForceChanged);
    if (alive.expired()) return;
    Start();
}

void SyncedTimer::StartCounting() {
    _isActive = true;
    _isPaused = false;
    Attach();
    TimerValueChanged.Raise(_remainingSeconds, TimeChangingSource::TimerStarted);
}

void SyncedTimer::Pause() {
    if (!_isActive || _isPaused) return;
    _isPaused = true;
    Detach();
    TimerValueChanged.Raise(_remainingSeconds, TimeChangingSource::TimerPaused);
}

void SyncedTimer::Unpause() {
    if (!_isActive || !_isPaused) return;
    _isPaused = false;
    Attach();
    TimerValueChanged.Raise(_remainingSeconds, TimeChangingSource::TimerUnpaused);
}

void SyncedTimer::Stop() {
    if (!_isActive) return;
    // Detached and cleared before the events, so a listener can start the timer again from inside
    // them without this method undoing it.
    Detach();
    _isActive = false;
    _isPaused = false;
    _remainingSeconds = 0;
    const std::weak_ptr<const char> alive = _alive;
    TimerValueChanged.Raise(0, TimeChangingSource::TimerFinished);
    if (alive.expired()) return;
    TimerFinished.Raise();
}

void SyncedTimer::Attach() {
    TimeInvoker* driver = TimeInvoker::instance();
    if (!driver) {
        engine::Log::Warning(
            "synced timer: no time driver (no world, or it is shutting down); not counting");
        // The timer stays active but its time stands still; Pause and then Unpause tries to attach
        // again.
        _driver.Reset();
        return;
    }
    switch (_type) {
        case TimerType::UpdateTick:
            _driver = driver->OnUpdateTimeTickedEvent.Subscribe([this](float d) { Tick(d); });
            break;
        case TimerType::UpdateTickUnscaled:
            _driver =
                driver->OnUpdateTimeUnscaledTickedEvent.Subscribe([this](float d) { Tick(d); });
            break;
        case TimerType::OneSecTick:
            _driver = driver->OnOneSyncedSecondTickedEvent.Subscribe([this] { Tick(1); });
            break;
        case TimerType::OneSecTickUnscaled:
            _driver = driver->OnOneSyncedSecondUnscaledTickedEvent.Subscribe([this] { Tick(1); });
            break;
    }
}

// With 2.5 s left and whole-second steps, the value goes 1.5, 0.5, -0.5: the first two are
// reported as TimePassed, the third goes straight to Stop, which reports 0.
void SyncedTimer::Tick(float seconds) {
    _remainingSeconds -= seconds;
    if (_remainingSeconds >= 0) {
        const std::weak_ptr<const char> alive = _alive;
        TimerValueChanged.Raise(_remainingSeconds, TimeChangingSource::TimePassed);
        if (alive.expired()) return;
    }
    // Read again after the event: a listener's SetTime(5) keeps the count going.
    if (_remainingSeconds <= 0) Stop();
}
