#include "MergeFixture.h"
#include "game/scenes/merge/MergeBot.h"

namespace {

TEST_F(MergeTest, BotPlaysTheRealSceneAndMerges) {
    Build(scenes::MergeSceneDef{});
    int merges = 0;
    auto counted = Block::BlocksCollidedEvent.Subscribe([&](int, engine::Vec3) { ++merges; });
    auto bot = scenes::MakeMergeBot(7);
    for (int i = 0; i < 60 * 60; ++i) Frame([&] { bot(world); });
    EXPECT_GT(merges, 5);
    EXPECT_GT(progress->Score(), 0);
}

}  // namespace
