#include <nlohmann/json.hpp>

#include "MergeFixture.h"
#include "engine/core/StateDump.h"
#include "game/scenes/merge/MergeBot.h"

namespace {

struct BotRun {
    int merges = 0;
    int score = 0;
    std::string state;  // the merge part of the state dump
};

// A whole world of its own: the shipped scene played by the bot for `seconds`.
BotRun PlayBot(uint64_t seed, float seconds, const scenes::MergeSceneDef& def = {}) {
    // Each run starts from no saved game, as the first of two runs did.
    testsupport::TempFolder saves;
    SaveStorage::Configure({.folder = saves.Path()});
    Combo::Reset();
    engine::Input::Reset();
    engine::Random::InitState(seed);
    engine::World world;
    world.AddSystem<engine::PhysicsSystem>();
    world.AddSystem<engine::TweenSystem>();
    scenes::BuildMergeSceneWith(def);
    BotRun run;
    auto counted = Block::BlocksCollidedEvent.Subscribe([&](int, engine::Vec3) { ++run.merges; });
    auto bot = scenes::MakeMergeBot(seed);
    for (int i = 0, frames = int(seconds / kFrameStep); i < frames; ++i) {
        engine::Input::NewFrame();
        bot(world);
        world.Tick(kFrameStep);
    }
    const auto dump = nlohmann::json::parse(engine::StateDump::Collect(world));
    run.state = dump["state"]["merge"].dump();
    run.score = dump["state"]["merge"]["score"].get<int>();
    return run;
}

TEST_F(MergeTest, BotPlaysTheShippedSceneAndMergesForReal) {
    const BotRun run = PlayBot(7, 90.0f);
    EXPECT_GT(run.merges, 8);
    EXPECT_GE(run.score, 4 * run.merges) << "every merge scores at least 2 x 2";
}

// In a window a first game opens with its steps, which hold the board still until they
// are read or skipped.
TEST_F(MergeTest, BotGetsPastTheFirstGameSteps) {
    const BotRun run = PlayBot(7, 60.0f, {.playGuides = true, .offerTutorial = true});
    EXPECT_GT(run.merges, 4);
}

TEST_F(MergeTest, SameSeedReplaysTheSameGame) {
    const BotRun first = PlayBot(11, 30.0f);
    const BotRun second = PlayBot(11, 30.0f);
    EXPECT_EQ(first.merges, second.merges);
    EXPECT_EQ(first.state, second.state);
}

TEST_F(MergeTest, StateDumpDescribesTheBoard) {
    Build();
    Place({-1, 0.5f, 8}, 3);
    PlaceEmpty({1, 0.5f, 8});
    Run(0.2f);
    const auto dump = nlohmann::json::parse(engine::StateDump::Collect(world));
    const auto& merge = dump["state"]["merge"];
    ASSERT_TRUE(merge.is_object()) << dump["state"].dump();
    EXPECT_EQ(merge["board"].size(), 2u);
    EXPECT_EQ(merge["board"][0]["value"], 16);
    EXPECT_EQ(merge["board"][1]["kind"], "empty");
    const std::string waiting = merge["waiting"]["kind"].get<std::string>();
    EXPECT_TRUE(waiting == "block" || waiting == "empty") << waiting;
    EXPECT_EQ(merge["dynamite"], 5);
    EXPECT_FALSE(merge["deadZone"]["gameOver"].get<bool>());
}

}  // namespace
