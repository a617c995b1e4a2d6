#pragma once
#include <memory>

#include "engine/core/Event.h"
#include "game/foundation/timers/TimerType.h"

// A countdown driven by the shared TimeInvoker: per frame or per shared second, in game
// or real time. Owned by its creator; it detaches from the driver when destroyed, and a
// listener may stop, restart or even destroy it from inside its own events.
class SyncedTimer {
public:
    // A type outside the four values is logged and counted per frame in game time.
    explicit SyncedTimer(TimerType type, float seconds = 0);
    ~SyncedTimer() = default;  // the driver subscription detaches itself
    SyncedTimer(const SyncedTimer&) = delete;
    SyncedTimer& operator=(const SyncedTimer&) = delete;

    TimerType type() const { return _type; }
    bool isActive() const { return _isActive; }
    bool isPaused() const { return _isPaused; }
    float remainingSeconds() const { return _remainingSeconds; }

    engine::Event<float, TimeChangingSource> TimerValueChanged;  // remaining s, why
    engine::Event<> TimerFinished;

    // Any state. A value that is not finite counts as 0.
    void SetTime(float seconds);
    // Nothing when active. At exactly 0 s TimerFinished comes first, then it starts anyway.
    void Start();
    void Start(float seconds);
    void Pause();
    void Unpause();
    // Nothing unless active; reports 0 with TimerFinished, then raises TimerFinished.
    void Stop();

private:
    void Attach();
    void Detach() { _driver.Reset(); }
    void Tick(float seconds);
    void StartCounting();

    TimerType _type;
    bool _isActive = false;
    bool _isPaused = false;
    float _remainingSeconds = 0;  // s
    engine::Subscription _driver;
    // Expires with the timer: a step that raised an event checks it before going on.
    std::shared_ptr<const char> _alive = std::make_shared<const char>();
};
