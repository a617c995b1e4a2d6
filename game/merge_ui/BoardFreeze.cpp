/*
 * Pairs a pause hold with its release, keyed by this component.
 */
#include "game/merge_ui/BoardFreeze.h"

#include "game/shell/GamePause.h"

void BoardFreeze::OnBecameActive() {
    GamePause::Hold(this);
}

void BoardFreeze::OnBecameInactive() {
    GamePause::Release(this);
}
