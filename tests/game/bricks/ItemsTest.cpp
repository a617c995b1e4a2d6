#include <vector>

#include "BricksFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/bricks/item/Bomb.h"
#include "game/scenes/bricks/BricksTemplates.h"

namespace brickstest {
namespace {

using BricksBreaker::Bomb;
using BricksBreaker::Cube;
using engine::Vec3;

struct Heard {
    std::vector<int> damaged, scored;
    std::vector<std::pair<Vec3, engine::Color>> destroyed;
    engine::Subscription a = Cube::DamagedEvent.Subscribe([this](int d) { damaged.push_back(d); });
    engine::Subscription b =
        Cube::AddingScoreEvent.Subscribe([this](int s) { scored.push_back(s); });
    engine::Subscription c = Cube::DestroyedEvent.Subscribe(
        [this](Vec3 p, const engine::Material& m) { destroyed.emplace_back(p, m.color); });
};

class Items : public ::testing::Test {
protected:
    BricksScene scene{FreshFolder("items")};
    void SetUp() override { scene.ClearBoard(); }
    Cube& PlaceCube(Vec3 at, int health) {
        return *static_cast<Cube*>(scene.Place(ItemType::Cube, at, health));
    }
};

// A blow below the health takes it off, shows the rest and scores the blow; a blow that
// reaches it destroys the item and scores only what was left, whatever its size.
TEST_F(Items, DamageScoresAtMostTheHealth) {
    struct Case {
        int health, damage;
        int left;  // health after the blow
        bool destroyed;
        int score;
    };
    // health, damage, left, destroyed, score
    const Case cases[] = {
        {5, 1, 4, false, 1}, {3, 500, 0, true, 3}, {1, 1, 0, true, 1}, {2, 1, 1, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        Cube& cube = PlaceCube({3, 0, 5}, c.health);
        scene.Frame();  // the look settles
        const engine::Color look =
            cube.Owner().GetComponentInChildren<engine::MeshRenderer>()->GetMaterial().color;
        Heard heard;
        cube.TakeDamage(c.damage);
        EXPECT_EQ(cube.Health(), c.left);
        EXPECT_EQ(cube.Owner().ActiveSelf(), !c.destroyed);
        EXPECT_EQ(heard.scored, std::vector<int>{c.score});
        if (c.destroyed) {
            EXPECT_TRUE(heard.damaged.empty());
            ASSERT_EQ(heard.destroyed.size(), 1u);
            EXPECT_EQ(heard.destroyed[0].first, Vec3(3, 0, 5));
            EXPECT_EQ(heard.destroyed[0].second, look);  // the burst takes the item's colour
        } else {
            EXPECT_EQ(heard.damaged, std::vector<int>{c.damage});
            EXPECT_EQ(cube.NumberText()->Text(), std::to_string(c.left));
        }
        scene.ClearBoard();
    }
}

// A blow on an item already gone (a second collider of the same body, a blast after the
// last hit) changes nothing and reports nothing.
TEST_F(Items, BlowOnAGoneItemDoesNothing) {
    Cube& cube = PlaceCube({3, 0, 5}, 2);
    cube.TakeDamage(5);
    Heard heard;
    cube.TakeDamage(1);
    EXPECT_TRUE(heard.scored.empty());
    EXPECT_TRUE(heard.destroyed.empty());
}

// Quick blows restart the pulse from full size; when it ends the body is whole again.
TEST_F(Items, PulseAlwaysEndsAtFullSize) {
    Cube& cube = PlaceCube({3, 0, 5}, 50);
    cube.TakeDamage(1);
    scene.Run(0.05f);
    EXPECT_LT(cube.Body()->LocalScale().x, 1);
    cube.TakeDamage(1);
    scene.Run(0.1f);
    EXPECT_NEAR(cube.Body()->LocalScale().x, Cube::kPulseScale, 0.02f);
    scene.Run(0.2f);
    EXPECT_EQ(cube.Body()->LocalScale(), Vec3(1));
}

// A ball through a bomb: the blast wears down every numbered item within its radius by
// 500 (destroying small ones without a hit report) and makes every numbered item on the
// board jump; the bomb leaves, a bomb beside it does not go off.
TEST_F(Items, BombBlastsItsRadius) {
    Heard heard;
    std::vector<Vec3> blasts;
    auto onBlast = Bomb::BombExplodedEvent.Subscribe([&](Vec3 p) { blasts.push_back(p); });
    auto* bomb = scene.Place(ItemType::Bomb, {3, 0, 5}, -1);
    auto* neighbourBomb = scene.Place(ItemType::Bomb, {4, 0, 6}, -1);
    Cube& small = PlaceCube({2, 0, 5}, 3);
    Cube& tough = PlaceCube({4, 0, 5}, 600);
    Cube& diagonal = PlaceCube({2, 0, 6}, 5);
    Cube& ahead = PlaceCube({3, 0, 6}, 10);
    Cube& far = PlaceCube({6, 0, 11}, 10);
    scene.LaunchFrom(3);
    scene.ShootAlong({0, 0, 1});
    ASSERT_TRUE(scene.RunUntil([&] { return !blasts.empty(); }, 2));
    EXPECT_EQ(blasts, std::vector<Vec3>{Vec3(3, 0, 5)});
    EXPECT_FALSE(bomb->Owner().ActiveSelf());
    EXPECT_TRUE(neighbourBomb->Owner().ActiveSelf());
    EXPECT_FALSE(small.Owner().ActiveSelf());
    EXPECT_FALSE(diagonal.Owner().ActiveSelf());
    EXPECT_FALSE(ahead.Owner().ActiveSelf());
    EXPECT_EQ(tough.Health(), 100);
    EXPECT_EQ(far.Health(), 10);
    EXPECT_EQ(heard.destroyed.size(), 3u);
    EXPECT_EQ(heard.damaged, std::vector<int>{500});  // the tough one only
    int score = 0;
    for (int s : heard.scored) score += s;
    EXPECT_EQ(score, 3 + 5 + 10 + 500);

    float highest = 0;
    scene.RunUntil(
        [&] {
            highest = std::max(highest, far.Body()->LocalPosition().y);
            return false;
        },
        Cube::kJumpSeconds + 0.1f);
    EXPECT_GT(highest, 0.5f);
    EXPECT_EQ(far.Body()->LocalPosition(), Vec3(0));
}

}  // namespace
}  // namespace brickstest
