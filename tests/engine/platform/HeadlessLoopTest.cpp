#include "engine/platform/headless/HeadlessLoop.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace {

struct PauseLog : engine::Component {
    std::vector<bool>* heard = nullptr;
    void OnAppPause(bool paused) override { heard->push_back(paused); }
};

// In the background the game hears the pause, no frames run and no simulated time passes;
// back in front it hears the resume and the run goes on to its full length.
TEST(HeadlessLoop, BackgroundStopsFramesBetweenPauseAndResume) {
    engine::World world;
    std::vector<bool> heard;
    world.CreateObject("log").AddComponent<PauseLog>()->heard = &heard;
    engine::HeadlessOptions options;
    options.frames = 10;
    int polls = 0;
    std::vector<uint64_t> framesWhenPolled;
    // Background from frame 3 for two more polls, then in front again.
    options.backgrounded = [&] {
        framesWhenPolled.push_back(world.GetTime().frameCount);
        if (world.GetTime().frameCount != 3) return false;
        return ++polls <= 3;
    };
    ASSERT_EQ(engine::RunHeadless(world, options), 0);
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard[0], true);   // background
    EXPECT_EQ(heard[1], false);  // front again
    EXPECT_EQ(heard[2], true);   // the quit sequence's pause
    // Every poll while away (the first, two waits, the last) saw frame 3: none ran.
    EXPECT_EQ(std::count(framesWhenPolled.begin(), framesWhenPolled.end(), 3u), 4);
    EXPECT_NEAR(world.GetTime().unscaledTime, 10.0 / 60.0, 1e-6);
}

}  // namespace
