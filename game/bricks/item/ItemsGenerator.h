#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "game/bricks/item/Item.h"
#include "game/foundation/pool/PoolBase.h"

namespace BricksBreaker {

class Bomb;
class Cube;
class Cylinder;
class PickupableBall;
class Triangle;

// Owns a pool per kind of item, adds a line of items for a round at the line depth, lists
// the items on the board for saving and brings saved items back.
class ItemsGenerator : public engine::Component {
public:
    struct Def {
        engine::Template cubeTemplate;
        engine::Template triangleTemplate;
        engine::Template cylinderTemplate;
        engine::Template pickupableBallTemplate;
        engine::Template bombTemplate;
        int poolSize = 30;                           // initial cube pool
        engine::Vec3 offsetLocalPosition{0, 0, 16};  // y, z: height and depth of new lines (units)
        int cellCount = 8;                           // columns, at least 7
        int triangleSpawnRound = 3;                  // periods in rounds; <= 0 means never
        int cylinderSpawnRound = 3;
        int pickupableBallSpawnRound = 5;
        int bombSpawnRound = 3;
    };
    static constexpr int kOtherPoolSize = 15;
    static constexpr int kMinCellCount = 7;    // a full line takes 7 columns
    static constexpr int kMaxLineHealth = 99;  // triangles and cylinders

    explicit ItemsGenerator(Def def);
    ~ItemsGenerator() override;

    // Adds one line for `round` (1 or more) at the line depth.
    void GenerateLine(int round);
    // Clears the board (every pool) and adds the line of round 1.
    void StartNewGame();
    // Items on the board: pools in the order cube, triangle, cylinder, pick-up ball, bomb,
    // each in creation order.
    std::vector<Item*> GetActiveItemsList() const;
    // An item of the record's kind at its position; numbered items get its health.
    void SpawnFromData(const ItemData& data);
    // Whether a saved position lies on the board: finite, within the columns, between the
    // launch line and the line depth (half a cell of slack).
    bool IsOnBoard(engine::Vec3 position) const;

    int CellCount() const { return _def.cellCount; }
    engine::Vec3 LinePosition(int column) const;
    const std::vector<int>& ArrayX() const { return _arrayX; }
    const std::array<IPool*, 5>& Pools() const { return _pools; }

protected:
    void OnCreated() override;

private:
    template <class T>
    T* SpawnAt(PoolBase<T>& pool, engine::Vec3 position);

    Def _def;
    std::unique_ptr<PoolBase<Cube>> _cubePool;
    std::unique_ptr<PoolBase<Triangle>> _trianglePool;
    std::unique_ptr<PoolBase<Cylinder>> _cylinderPool;
    std::unique_ptr<PoolBase<PickupableBall>> _pickupableBallPool;
    std::unique_ptr<PoolBase<Bomb>> _bombPool;
    std::array<IPool*, 5> _pools{};
    std::vector<int> _arrayX;
};

}  // namespace BricksBreaker
