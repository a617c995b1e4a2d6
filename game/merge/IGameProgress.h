#pragma once
#include "game/foundation/save/GameDataZentak.h"

// What the launcher reads from and charges on the merge game's progress component: the
// run's largest value, the stocks and the first-empty-block flag.
class IGameProgress {
public:
    virtual ~IGameProgress() = default;
    virtual const GameDataZentak& ProgressData() const = 0;
    virtual void ChangeDynamiteCount(int value) = 0;
    virtual void ChangeUniqueBlockCount(int value) = 0;
};
