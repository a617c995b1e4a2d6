#pragma once

// Game time stops (time scale 0) while anything holds a pause: the pause panel, the
// settings panel, a question to the player. When the last hold ends the scale goes back
// to 1, whatever was set in between.
class GamePause {
public:
    // Holding twice with the same holder is one hold.
    static void Hold(const void* holder);
    static void Release(const void* holder);
    static bool IsPaused();
    static bool IsHeldBy(const void* holder);
    // Drops every hold without touching the time scale (a fresh world in tests).
    static void Reset();
};
