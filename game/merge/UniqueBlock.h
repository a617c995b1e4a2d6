#pragma once
#include "game/merge/Item.h"

// The wildcard block: merges with any numbered block. Blocks run the merge; the wildcard
// only carries the mark that it is taken.
class UniqueBlock : public Item {
public:
    bool IsMergingNow = false;

protected:
    void OnBecameActive() override { IsMergingNow = false; }
};
