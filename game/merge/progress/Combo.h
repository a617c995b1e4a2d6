#pragma once
#include <optional>

#include "engine/tween/Tween.h"

// Counts merges that follow each other quickly. A chain ends when no merge comes for
// "delta_combo_time" seconds of game time; long chains then pay dynamite, and an
// interstitial is offered half a second later. Static: the chain survives scene reloads
// within one run of the app. Main thread only.
class Combo {
public:
    Combo() = delete;

    static constexpr int kShowFromStep = 2;               // the pop-up shows from this step on
    static constexpr float kInterstitialAfterEnd = 0.5f;  // s of game time after the chain end

    // Once per merge, after its score.
    static void CheckCombo();
    // Merges in the current chain, minus one (stale after the chain ended).
    static int CurrentCombo() { return _currentCombo; }
    // Dynamite the running chain pays when it ends.
    static int ComboBonus() { return _comboBonus; }
    // The bonus a chain that reached `step` pays: replaced at 10, 15, 20, 25 and 30 steps,
    // unchanged at the other steps.
    static int BonusFor(int step, int current);
    // s; read from the remote value on the first use in the run.
    static float DeltaCombo();
    // Forgets the chain and the gap, as a new run of the app does.
    static void Reset();

private:
    static void EndChain();

    static inline int _currentCombo = 0;
    static inline std::optional<float> _deltaCombo;
    // Game time of the last merge; none before the first, so that merge never continues a chain.
    static inline std::optional<double> _lastMergeTime;
    static inline int _comboBonus = 0;
    static inline engine::Tween _comboTimer;
};
