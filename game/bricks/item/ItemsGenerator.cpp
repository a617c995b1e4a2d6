/*
 * Fills the board from five pools, one per kind of item, built in OnCreated and also listed in
 * _pools for work that treats all kinds alike. GenerateLine places a random line for a round,
 * SpawnFromData puts back a single recorded item, and StartNewGame empties the pools and places
 * the line of round 1. Before the pools exist, these calls place nothing. _arrayX holds the column
 * numbers; shuffling it and reading from the front gives each item of a line its own column.
 */
#include "game/bricks/item/ItemsGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "game/bricks/item/Bomb.h"
#include "game/bricks/item/Cube.h"
#include "game/bricks/item/Cylinder.h"
#include "game/bricks/item/PickupableBall.h"
#include "game/bricks/item/Triangle.h"
#include "game/foundation/utils/RandomExtensions.h"

namespace BricksBreaker {
namespace {

// A period of zero or less switches that kind off, and the test also keeps the remainder from
// dividing by zero.
bool IsMultiple(int round, int period) {
    return period > 0 && round % period == 0;
}

int ClampToInt(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

ItemsGenerator::ItemsGenerator(Def def) : _def(std::move(def)) {}
ItemsGenerator::~ItemsGenerator() = default;

void ItemsGenerator::OnCreated() {
    // A line may need a column for each of up to 6 numbered items, plus one for a ball and one for
    // a bomb. With too few, GenerateLine would read past the end of _arrayX, so the count is
    // corrected before the columns are listed.
    if (_def.cellCount < kMinCellCount) {
        engine::Log::Error("items generator: " + engine::FormatInt(_def.cellCount) +
                           " columns are too few for a full line; using " +
                           engine::FormatInt(kMinCellCount));
        _def.cellCount = kMinCellCount;
    }
    engine::Transform& self = GetTransform();
    _cubePool = std::make_unique<PoolBase<Cube>>(_def.cubeTemplate, _def.poolSize, self);
    _trianglePool =
        std::make_unique<PoolBase<Triangle>>(_def.triangleTemplate, kOtherPoolSize, self);
    _cylinderPool =
        std::make_unique<PoolBase<Cylinder>>(_def.cylinderTemplate, kOtherPoolSize, self);
    _pickupableBallPool = std::make_unique<PoolBase<PickupableBall>>(_def.pickupableBallTemplate,
                                                                     kOtherPoolSize, self);
    _bombPool = std::make_unique<PoolBase<Bomb>>(_def.bombTemplate, kOtherPoolSize, self);
    _pools = {_cubePool.get(), _trianglePool.get(), _cylinderPool.get(), _pickupableBallPool.get(),
              _bombPool.get()};
    _arrayX.resize(static_cast<size_t>(_def.cellCount));
    for (int i = 0; i < _def.cellCount; ++i) _arrayX[static_cast<size_t>(i)] = i;
}

// The column number is the x coordinate itself, one unit per column; only y and z come from the
// offset.
engine::Vec3 ItemsGenerator::LinePosition(int column) const {
    return {static_cast<float>(column), _def.offsetLocalPosition.y, _def.offsetLocalPosition.z};
}

template <class T>
T* ItemsGenerator::SpawnAt(PoolBase<T>& pool, engine::Vec3 position) {
    return pool.Spawn(position, true);
}

void ItemsGenerator::GenerateLine(int round) {
    if (!_cubePool) return;
    // Widened to 64 bits, because doubling a large round would overflow an int.
    const int64_t twice = 2 * static_cast<int64_t>(round);
    // The cap is 2 in round 1, 4 in round 2 and 6 from round 3 on; a round of zero or less gives
    // 1, which keeps the division below valid.
    const int cap = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(twice, 6)));
    const int count = engine::Random::Range(1, cap);
    // Shares twice the round among the numbered items and drops the remainder: round 7 with 4
    // items gives 14 / 4 = 3 each. From round 1 on, count never exceeds twice the round, so each
    // share is at least 1.
    const int health = ClampToInt(twice / count);
    RandomExtensions::Shuffle(_arrayX);

    for (int i = 0; i < count; ++i) {
        const engine::Vec3 at = LinePosition(_arrayX[static_cast<size_t>(i)]);
        Cube* item = nullptr;
        int itemHealth = health;
        // Only the last numbered item can take another shape, and not in round 1. When both
        // periods divide the round, the triangle wins.
        if (round >= 2 && i == count - 1) {
            if (IsMultiple(round, _def.triangleSpawnRound))
                item = SpawnAt(*_trianglePool, at);
            else if (IsMultiple(round, _def.cylinderSpawnRound))
                item = SpawnAt(*_cylinderPool, at);
            if (item) itemHealth = std::clamp(health, 1, kMaxLineHealth);
        }
        // Also the fallback when the triangle or cylinder pool returned nothing, so the column is
        // still filled.
        if (!item) item = SpawnAt(*_cubePool, at);
        if (item) item->Init(itemHealth);
    }
    // Continues after the numbered items' columns: with 4 of them, a ball takes entry 4 of the
    // shuffled list and a bomb entry 5, or entry 4 if no ball is due.
    size_t next = static_cast<size_t>(count);
    if (IsMultiple(round, _def.pickupableBallSpawnRound))
        SpawnAt(*_pickupableBallPool, LinePosition(_arrayX[next++]));
    if (IsMultiple(round, _def.bombSpawnRound)) SpawnAt(*_bombPool, LinePosition(_arrayX[next]));
}

void ItemsGenerator::StartNewGame() {
    for (IPool* pool : _pools)
        if (pool) pool->DespawnAll();
    GenerateLine(1);
}

std::vector<Item*> ItemsGenerator::GetActiveItemsList() const {
    std::vector<Item*> items;
    for (IPool* pool : _pools) {
        if (!pool) continue;
        // The cast is unchecked and relies on every pooled type deriving from Item, so a pool of
        // anything else must not be added to _pools. The result is grouped by kind, in the order
        // of _pools.
        for (engine::Component* c : pool->SpawnedList()) items.push_back(static_cast<Item*>(c));
    }
    return items;
}

void ItemsGenerator::SpawnFromData(const ItemData& data) {
    if (!_cubePool) return;
    const engine::Vec3 at = data.Position();
    // Stays null for balls and bombs, which have no health to restore.
    Cube* numbered = nullptr;
    switch (data.Type()) {
        case ItemType::Cube:
            numbered = SpawnAt(*_cubePool, at);
            break;
        case ItemType::Triangle:
            numbered = SpawnAt(*_trianglePool, at);
            break;
        case ItemType::Cylinder:
            numbered = SpawnAt(*_cylinderPool, at);
            break;
        case ItemType::PickupableBall:
            SpawnAt(*_pickupableBallPool, at);
            break;
        case ItemType::Bomb:
            SpawnAt(*_bombPool, at);
            break;
    }
    if (numbered) numbered->Init(data.Health());
}

// Allows half a unit around the area where items stand: with 9 columns, x may run from -0.5 to
// 8.5. In z the limits are -0.5 and half a unit beyond the line where new items appear, and y must
// be within half a unit of that line's height.
bool ItemsGenerator::IsOnBoard(engine::Vec3 p) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    constexpr float slack = 0.5f;  // units
    const float right = static_cast<float>(_def.cellCount - 1);
    return p.x >= -slack && p.x <= right + slack && p.z >= -slack &&
           p.z <= _def.offsetLocalPosition.z + slack &&
           std::abs(p.y - _def.offsetLocalPosition.y) <= slack;
}

}  // namespace BricksBreaker
