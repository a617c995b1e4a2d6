// Every button of the shell and of both games, as the app builds them, carries the click
// sound.
#include <gtest/gtest.h>

#include <string>

#include "app/CommandLine.h"
#include "app/Composition.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "game/shell/UI_ButtonClick.h"
#include "tests/game/shell/ShellTestKit.h"

namespace shelltest {
namespace {

// Boots the app headless with the game named by the test parameter, runs frames until the shell's
// logic reaches InGame, then checks that the object owning each button found carries a
// UI_ButtonClick component. Buttons are looked up only after that state is reached, so those built
// on the way into the game are included.
class EveryButton : public ShellFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryButton, ClicksWithTheShellsSound) {
    ConfigureServices();
    world = std::make_unique<engine::World>();
    app::CommandLine cmd;
    cmd.mode = app::CommandLine::Mode::Headless;
    cmd.game = GetParam();
    app::InstallSystems(*world, cmd);
    std::function<void(engine::World&)> beforeFrame;
    std::string error;
    ASSERT_TRUE(app::StartGame(*world, cmd, beforeFrame, error)) << error;
    ASSERT_TRUE(testsupport::RunUntilWallClock(
        [this] { return Logic().CurrentState() == GameLogic::State::InGame; },
        std::chrono::seconds(10),
        [&] {
            engine::Input::NewFrame();
            if (beforeFrame) beforeFrame(*world);
            world->Tick(testsupport::kFrameStep);
        }));
    const auto buttons = world->FindComponents<engine::Button>(true);
    // Guards the loop below, which would pass without checking a thing if the look-up came back
    // empty.
    ASSERT_GT(buttons.size(), 10u);
    for (const engine::Button* b : buttons)
        EXPECT_NE(b->Owner().GetComponent<UI_ButtonClick>(), nullptr) << b->Owner().Name();
}

INSTANTIATE_TEST_SUITE_P(Games, EveryButton, ::testing::Values("merge", "bricks"));

}  // namespace
}  // namespace shelltest
