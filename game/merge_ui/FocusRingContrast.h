#pragma once
#include "engine/core/Component.h"

// The shell's focus ring is light, made for its dark screens; over the merge game's light
// board it would hardly show. While the board is in play this draws it dark, and light
// again whenever a panel holds the game (pause, settings, game over, a question), whose dim
// layer is dark. Leaves it light when the scene goes.
class FocusRingContrast : public engine::Component {
protected:
    void OnAfterFrame() override;
    void OnBecameInactive() override;

private:
    void Apply(bool dark);
    int _dark = -1;  // -1: not applied yet
};
