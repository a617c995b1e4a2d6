#pragma once
#include "engine/core/Component.h"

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

// Holds game time still while its object is active: put it on a panel that stops the game
// while it is open (the settings panel, a question, the merge game-over panel).
class GamePauseHold : public engine::Component {
protected:
    void OnBecameActive() override { GamePause::Hold(this); }
    void OnBecameInactive() override { GamePause::Release(this); }
};
