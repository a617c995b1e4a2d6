#include <algorithm>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

#include "BricksFixture.h"
#include "engine/core/Log.h"
#include "game/bricks/item/Triangle.h"
#include "game/scenes/bricks/BricksTemplates.h"

namespace brickstest {
namespace {

using BricksBreaker::Item;
using BricksBreaker::ItemsGenerator;
using engine::Vec3;
namespace layout = scenes::bricks;

struct Line {
    std::vector<Item*> numbered;
    int triangles = 0, cylinders = 0, pickups = 0, bombs = 0;
    std::set<float> columns;
    bool allAtLineDepth = true;
};

Line Read(const std::vector<Item*>& items) {
    Line line;
    for (Item* item : items) {
        const Vec3 p = item->GetTransform().Position();
        line.columns.insert(p.x);
        line.allAtLineDepth =
            line.allAtLineDepth && p.z == layout::kLineDepth && p.y == 0 && p.x == std::round(p.x);
        switch (item->Type()) {
            case ItemType::PickupableBall:
                ++line.pickups;
                continue;
            case ItemType::Bomb:
                ++line.bombs;
                continue;
            case ItemType::Triangle:
                ++line.triangles;
                break;
            case ItemType::Cylinder:
                ++line.cylinders;
                break;
            case ItemType::Cube:
                break;
        }
        line.numbered.push_back(item);
    }
    return line;
}

class Generator : public ::testing::Test {
protected:
    BricksScene scene{FreshFolder("generator")};
    Line Generate(ItemsGenerator& generator, int round, uint64_t seed) {
        scene.ClearBoard();
        for (IPool* pool : generator.Pools()) pool->DespawnAll();
        Seed(seed);
        generator.GenerateLine(round);
        return Read(generator.GetActiveItemsList());
    }
};

// A line for a round: 1 to min(2r, 6) - 1 numbered items (drawn), each with (2r) / count
// health; from round 2 the last one is a wedge on rounds that are multiples of 3 (its
// health kept within 1 .. 99); a pick-up ball every 5 rounds and a bomb every 3, all in
// distinct columns at the line depth.
TEST_F(Generator, LineFollowsTheRoundRules) {
    struct Case {
        int round;
        int maxCount;
        bool wedge, pickup, bomb;
    };
    // round, most numbered items, last one a wedge, pick-up, bomb
    const Case cases[] = {
        {1, 1, false, false, false}, {2, 3, false, false, false}, {3, 5, true, false, true},
        {5, 5, false, true, false},  {15, 5, true, true, true},   {60, 5, true, true, true},
        {150, 5, true, true, true},
    };
    for (const Case& c : cases) {
        std::set<size_t> counts;
        for (uint64_t seed = 1; seed <= 24; ++seed) {
            SCOPED_TRACE("round " + std::to_string(c.round) + " seed " + std::to_string(seed));
            const Line line = Generate(scene.Generator(), c.round, seed);
            const int count = static_cast<int>(line.numbered.size());
            counts.insert(line.numbered.size());
            ASSERT_GE(count, 1);
            ASSERT_LE(count, c.maxCount);
            EXPECT_EQ(line.triangles, c.wedge ? 1 : 0);
            EXPECT_EQ(line.cylinders, 0);  // same period as wedges, which are tried first
            EXPECT_EQ(line.pickups, c.pickup ? 1 : 0);
            EXPECT_EQ(line.bombs, c.bomb ? 1 : 0);
            EXPECT_EQ(line.columns.size(), static_cast<size_t>(count + line.pickups + line.bombs));
            EXPECT_TRUE(line.allAtLineDepth);
            const int health = 2 * c.round / count;
            for (Item* item : line.numbered)
                EXPECT_EQ(item->Health(),
                          item->Type() == ItemType::Triangle ? std::clamp(health, 1, 99) : health);
        }
        EXPECT_EQ(counts.size(), static_cast<size_t>(c.maxCount))
            << "every count occurs in round " << c.round;
    }
}

// A run started with the same seed makes the same lines (the column shuffle goes on from
// where the previous line left it, so only whole runs repeat).
TEST(GeneratorSeed, SameSeedSameLines) {
    using Lines = std::vector<std::vector<std::tuple<float, int, int>>>;
    auto play = [](uint64_t seed) {
        Lines lines;
        BricksScene scene(FreshFolder("seed"), seed);
        for (int round = 2; round <= 6; ++round) {
            scene.ClearBoard();
            scene.Generator().GenerateLine(round);
            auto& line = lines.emplace_back();
            for (Item* item : scene.Items())
                line.emplace_back(item->GetTransform().Position().x, static_cast<int>(item->Type()),
                                  item->Health());
        }
        return lines;
    };
    const Lines first = play(42);
    EXPECT_EQ(play(42), first);
    EXPECT_NE(play(43), first);
}

// The column order comes from the one shared generator, each line drawing on where the
// last one stopped: no line, round or new game reseeds it (a reseed would bring back the
// same draws, so every line would take the same columns as the one before would have).
TEST(GeneratorSeed, ColumnsFollowOneSharedStreamAcrossRoundsAndNewGames) {
    constexpr uint64_t kSeed = 42;
    BricksScene scene(FreshFolder("stream"), kSeed);
    ItemsGenerator& generator = scene.Generator();
    // The same shuffles, on a copy of the columns, with a generator seeded alike.
    engine::RandomStream expected(kSeed);
    std::vector<int> order(static_cast<size_t>(generator.CellCount()));
    std::iota(order.begin(), order.end(), 0);
    const auto check = [&](int round) {
        RandomExtensions::Shuffle(expected, order);
        std::set<float> numbered;
        std::optional<float> pickup, bomb;
        for (Item* item : scene.Items()) {
            const float x = item->GetTransform().Position().x;
            if (item->Type() == ItemType::PickupableBall)
                pickup = x;
            else if (item->Type() == ItemType::Bomb)
                bomb = x;
            else
                numbered.insert(x);
        }
        const size_t count = numbered.size();
        ASSERT_GE(count, 1u) << "round " << round;
        std::set<float> want;
        for (size_t i = 0; i < count; ++i) want.insert(float(order[i]));
        EXPECT_EQ(numbered, want) << "round " << round;
        size_t next = count;
        if (pickup) {
            EXPECT_EQ(*pickup, float(order[next])) << "round " << round;
            ++next;
        }
        if (bomb) {
            EXPECT_EQ(*bomb, float(order[next])) << "round " << round;
        }
    };
    // The scene's first line was drawn when it loaded (under the board it starts with).
    RandomExtensions::Shuffle(expected, order);
    for (int round = 2; round <= 40; ++round) {
        scene.ClearBoard();
        if (round == 20) {
            generator.StartNewGame();
            check(1);
            scene.ClearBoard();
        }
        generator.GenerateLine(round);
        check(round);
    }
}

// Other periods from the scene: cylinders on their own rounds, a period of 0 never; too
// few columns for a full line are raised to 7 with an error line.
TEST_F(Generator, ScenePeriodsAndColumnFloor) {
    engine::LogCapture log;
    auto* generator = scene.world.CreateObject("Other Items")
                          .AddComponent<ItemsGenerator>(ItemsGenerator::Def{
                              .cubeTemplate = scenes::bricks::CubeTemplate(),
                              .triangleTemplate = scenes::bricks::TriangleTemplate(),
                              .cylinderTemplate = scenes::bricks::CylinderTemplate(),
                              .pickupableBallTemplate = scenes::bricks::PickupableBallTemplate(),
                              .bombTemplate = scenes::bricks::BombTemplate(),
                              .offsetLocalPosition = {0, 0, layout::kLineDepth},
                              .cellCount = 5,
                              .triangleSpawnRound = 0,
                              .cylinderSpawnRound = 2,
                              .pickupableBallSpawnRound = 0,
                              .bombSpawnRound = 2});
    EXPECT_EQ(generator->CellCount(), ItemsGenerator::kMinCellCount);
    EXPECT_EQ(log.Count("columns", engine::LogLevel::Error), 1);
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        const Line even = Generate(*generator, 30, seed);
        EXPECT_EQ(even.cylinders, 1);
        EXPECT_EQ(even.triangles, 0);
        EXPECT_EQ(even.pickups, 0);
        EXPECT_EQ(even.bombs, 1);
        EXPECT_LE(*even.columns.rbegin(), 6);
        const Line odd = Generate(*generator, 31, seed);
        EXPECT_EQ(odd.cylinders + odd.triangles + odd.bombs, 0);
    }
}

// Saved items come back as what they were; a wedge draws its orientation anew; a record
// of no known kind places nothing. A new game leaves one line of round 1.
TEST_F(Generator, SpawnFromDataAndNewGame) {
    scene.ClearBoard();
    const ItemData records[] = {
        {ItemType::Cube, {1, 0, 4}, 7},     {ItemType::Triangle, {2, 0, 5}, 3},
        {ItemType::Cylinder, {3, 0, 6}, 9}, {ItemType::PickupableBall, {4, 0, 7}, -1},
        {ItemType::Bomb, {5, 0, 8}, -1},    {static_cast<ItemType>(7), {6, 0, 9}, 4},
    };
    for (const ItemData& r : records) scene.Generator().SpawnFromData(r);
    const auto items = scene.Items();
    ASSERT_EQ(items.size(), 5u);
    for (size_t i = 0; i < items.size(); ++i) {
        const ItemData data = items[i]->GetData();
        EXPECT_EQ(data.Type(), records[i].Type());
        EXPECT_EQ(data.Position(), records[i].Position());
        EXPECT_EQ(data.Health(), records[i].Health());
    }
    std::set<int> orientations;
    for (int i = 0; i < 40; ++i) {
        auto* wedge =
            static_cast<BricksBreaker::Triangle*>(scene.Place(ItemType::Triangle, {7, 0, 3}, 1));
        orientations.insert(wedge->Orientation());
        wedge->Owner().SetActive(false);
    }
    EXPECT_EQ(orientations.size(), 4u);

    scene.Generator().StartNewGame();
    const auto fresh = scene.Items();
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0]->Type(), ItemType::Cube);
    EXPECT_EQ(fresh[0]->Health(), 2);
}

}  // namespace
}  // namespace brickstest
