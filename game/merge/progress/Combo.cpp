/*
 * Keeps one chain of quick merges in static state. CheckCombo compares each merge with the time of
 * the last one, and either lengthens the chain and restarts its timer or sets the count to 0. When
 * the timer runs out, EndChain hides the pop-up, pays the bonus and schedules the ad offer.
 */
#include "game/merge/progress/Combo.h"

#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "engine/tween/scene/TweenSystem.h"
#include "game/analytics/Analytics.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "game/merge/progress/GameProgress.h"
#include "game/merge/progress/ProgressLinks.h"
#include "game/shell/AdsAgent.h"

namespace {

struct BonusStep {
    int step;
    int bonus;  // dynamite
};
constexpr BonusStep kBonusSteps[] = {{10, 1}, {15, 2}, {20, 3}, {25, 5}, {30, 7}};

void ReportCombo(int combo) {
    if (IMergeGameServices* services = GameServicesHandlerLink::Instance())
        services->NewCombo(combo);
}

}  // namespace

int Combo::BonusFor(int step, int current) {
    // The bonus is replaced, not added up: a chain that ends at step 17 was given 1 at step 10 and
    // 2 at step 15, and pays 2.
    for (const BonusStep& s : kBonusSteps)
        if (s.step == step) return s.bonus;
    return current;
}

float Combo::DeltaCombo() {
    if (!_deltaCombo) _deltaCombo = static_cast<float>(RemoteConfigVariables::DeltaComboTime());
    return *_deltaCombo;
}

void Combo::CheckCombo() {
    const double now = engine::Time::Now();
    const float delta = DeltaCombo();
    // The first merge leaves the count at 0 and the second makes it 1, so the pop-up first shows
    // at the third. A lone merge starts no timer and so has no chain end.
    if (_lastMergeTime && now - *_lastMergeTime <= delta) {
        // The earlier timer must go first, or it would end the chain while merges still follow.
        _comboTimer.Kill();
        // Not tied to a scene object: the chain outlives scene reloads.
        _comboTimer = engine::Tweens().DelayedCall(delta, [] { EndChain(); });
        ++_currentCombo;
        if (_currentCombo >= kShowFromStep) {
            if (IPopUpEnabler* popUps = PopUpEnablerLink::Instance())
                popUps->ShowCombo(_currentCombo);
            ReportCombo(_currentCombo);
            _comboBonus = BonusFor(_currentCombo, _comboBonus);
        }
        if (GameProgress* progress = GameProgress::Agent();
            progress && progress->MaxCombo() < _currentCombo) {
            progress->ChangeCombo(_currentCombo);
            ReportCombo(_currentCombo);
        }
    } else {
        _currentCombo = 0;
    }
    _lastMergeTime = now;
}

void Combo::EndChain() {
    _comboTimer = {};
    if (IPopUpEnabler* popUps = PopUpEnablerLink::Instance()) popUps->HideCombo();
    if (_comboBonus > 0) {
        Analytics::LogEvent("combo_bonus_" + engine::FormatInt(_comboBonus));
        // The game scene may be gone by now (left for the menu): the bonus then goes unpaid.
        if (GameProgress* progress = GameProgress::Agent())
            progress->ChangeDynamiteCount(_comboBonus);
        // Cleared even when nobody could be paid, so the next chain does not inherit this bonus.
        _comboBonus = 0;
    }
    engine::Tweens().DelayedCall(kInterstitialAfterEnd, [] {
        if (IAdsAgent* ads = AdsAgent::Get()) ads->TryShowInterstitialAd();
    });
}

void Combo::Reset() {
    _comboTimer.Kill();
    _comboTimer = {};
    _currentCombo = 0;
    // Empties the cached gap too, so the next DeltaCombo call reads the remote value again.
    _deltaCombo.reset();
    _lastMergeTime.reset();
    _comboBonus = 0;
}
