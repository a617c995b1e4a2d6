#pragma once
#include <cstdint>

namespace engine {

// Frame timing of the current world. Game time stops at time scale 0; unscaled and real
// time do not. Deltas are capped so a stall (or a resume from the background) does not
// replay seconds of game in one frame.
struct TimeState {
    float deltaTime = 0;          // s, scaled
    float unscaledDeltaTime = 0;  // s
    float timeScale = 1;
    double time = 0;                  // s of game time since start
    double unscaledTime = 0;          // s since start, time scale ignored
    double realtimeSinceStartup = 0;  // s of foreground frames since start
    float fixedDeltaTime = 0.02f;     // s
    double fixedTime = 0;             // s of game time at the current fixed step
    uint64_t frameCount = 0;
    float maximumDeltaTime = 1.0f / 3.0f;  // s
};

// Static accessors over the current world's timing.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double Now();  // game time
    static double UnscaledNow();
    static double RealtimeSinceStartup();
    static uint64_t FrameCount();
};

}  // namespace engine
