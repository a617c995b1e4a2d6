/*
 * Turns completed merges into score, stock and new blocks. OnStart has the spawner lay out the
 * board, and while the component is enabled OnBlocksCollided scores each merge, then either pays a
 * reward or asks the spawner for the next block. The spawner is looked up at each use, so without
 * one the counting still goes on.
 */
#include "game/merge/BoardProgress.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Random.h"
#include "game/merge/Block.h"
#include "game/merge/Skin.h"
#include "game/merge/Spawner.h"

namespace {

// Adds in 64 bits and clamps, so a total stops at the int limit instead of overflowing.
int SaturatingAdd(int a, int b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    return int(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

BoardProgress::BoardProgress(Spawner* spawner, GameDataZentak start)
    : _spawner(spawner), _progressData(start) {}

void BoardProgress::OnStart() {
    if (Spawner* spawner = _spawner.Get()) spawner->PlaceBlocksFromTemplate();
}

void BoardProgress::OnEnable() {
    _collided = Block::BlocksCollidedEvent.Subscribe(
        [this](int index, engine::Vec3 position) { OnBlocksCollided(index, position); });
}

void BoardProgress::OnDisable() { _collided.Reset(); }

// A negative value spends from the stock, which stops at zero, and is also added to the used
// total.
void BoardProgress::ChangeDynamiteCount(int value) {
    _progressData.DynamiteCount = std::max(0, SaturatingAdd(_progressData.DynamiteCount, value));
    if (value < 0) _progressData.UsedDynamite = SaturatingAdd(_progressData.UsedDynamite, -value);
}

void BoardProgress::ChangeUniqueBlockCount(int value) {
    _progressData.UniqueBlockCount = std::max(0, SaturatingAdd(_progressData.UniqueBlockCount, value));
    if (value < 0) _progressData.UsedUnique = SaturatingAdd(_progressData.UsedUnique, -value);
}

void BoardProgress::OnBlocksCollided(int index, engine::Vec3 position) {
    if (index < 0 || index >= kNumbersCount) return;
    // A merge scores the sum of its two blocks: two 8192 blocks give 16384 points.
    _progressData.Score = SaturatingAdd(_progressData.Score, 2 * Skin::Numbers()[static_cast<size_t>(index)]);
    _progressData.HighScore = std::max(_progressData.HighScore, _progressData.Score);
    const int next = index + 1;
    if (next >= kNumbersCount) return;
    // Also counts the last value, although its block is never placed.
    _progressData.MaxFoundBlockIndex = std::max(_progressData.MaxFoundBlockIndex, next);
    // The 16384 block is never made: its two 8192 blocks vanish and pay a reward.
    if (next == kNumbersCount - 1) {
        if (engine::Random::Range(0, 2) == 1) ChangeDynamiteCount(kMaxValueReward);
        else ChangeUniqueBlockCount(kMaxValueReward);
        return;
    }
    if (Spawner* spawner = _spawner.Get()) spawner->CreateNewBlock(next, position);
}
