#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

// The shared per-frame driver of the synced timers, on its own scene object
// "[TIME INVOKER]" that survives scene loads. Each frame, in this order: the game-time
// tick, at most one game-time second, the real-time tick, at most one real-time second.
// A long frame leaves its excess in the accumulator for the following frames.
class TimeInvoker : public engine::Component {
public:
    static constexpr const char* ObjectName = "[TIME INVOKER]";

    // The driver of the current world, created on first use. Null when there is no world
    // or it is shutting down (no object is made then).
    static TimeInvoker* instance();

    engine::Event<float> OnUpdateTimeTickedEvent;          // game-time frame duration, s
    engine::Event<float> OnUpdateTimeUnscaledTickedEvent;  // real-time frame duration, s
    engine::Event<> OnOneSyncedSecondTickedEvent;
    engine::Event<> OnOneSyncedSecondUnscaledTickedEvent;

protected:
    void OnFrame() override;

private:
    float _oneSecTimer = 0;          // s of game time since the last shared second
    float _oneSecUnscaledTimer = 0;  // s of real time since the last shared second
};
