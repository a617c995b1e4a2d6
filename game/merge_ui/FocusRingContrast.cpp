/*
 * Compares the pause state with the last applied colour after each frame and recolours the rings
 * only on a change.
 */
#include "game/merge_ui/FocusRingContrast.h"

#include "engine/core/World.h"
#include "engine/ui/FocusRing.h"
#include "game/shell/GamePause.h"
#include "game/shell/ShellStyle.h"

void FocusRingContrast::OnAfterFrame() {
    const bool dark = !GamePause::IsPaused();
    // The initial -1 equals neither 0 nor 1, so the first pass applies a colour.
    if (_dark != int(dark)) Apply(dark);
}

void FocusRingContrast::OnBecameInactive() {
    if (_dark == 1) Apply(false);
    _dark = -1;
}

void FocusRingContrast::Apply(bool dark) {
    _dark = dark ? 1 : 0;
    for (engine::FocusRing* ring : GetWorld().FindComponents<engine::FocusRing>())
        ring->SetColor(dark ? ShellStyle::kBackground : ShellStyle::kTextLight);
}
