#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/merge/IGameProgress.h"

class Spawner;

// Keeps a run of the board going while the scene has no full progress component: it
// starts the board with a start layout, answers every merge with the block of the next
// value (paying the reward instead of a 16384 block), tracks the run's score and largest
// value and the stocks. Everything stays in memory; nothing is saved or reported.
class BoardProgress : public engine::Component, public IGameProgress {
public:
    static constexpr int kMaxValueReward = 5;  // dynamite or wildcards for a 16384

    explicit BoardProgress(Spawner* spawner, GameDataZentak start = {});

    const GameDataZentak& ProgressData() const override { return _progressData; }
    void ChangeDynamiteCount(int value) override;
    void ChangeUniqueBlockCount(int value) override;

    int Score() const { return _progressData.Score; }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBlocksCollided(int index, engine::Vec3 position);

    engine::Ref<Spawner> _spawner;
    GameDataZentak _progressData;
    engine::Subscription _collided;
};
