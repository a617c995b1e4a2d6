// Every screen of the shell and both games, in a real window at the five shapes of the
// layout rule: nothing overlaps, nothing is too small to read or closer than the margin to
// an edge, the shell's slots stay clear. A picture of each screen is kept in the test's
// temporary folder ("zentak-screens/<shape>-<screen>.png") for a look by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "app/Composition.h"
#include "engine/core/AppConfig.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/bricks/item/AlongZMover.h"
#include "game/merge/progress/Combo.h"
#include "game/shell/GameLogic.h"
#include "game/shell/GamePause.h"
#include "game/shell/HudLayout.h"
#include "game/shell/MainMenu.h"
#include "game/shell/Settings.h"
#include "tests/support/Layout.h"
#include "tests/support/Services.h"
#include "tests/support/window/WindowRig.h"

namespace {

using engine::Key;
using engine::sdl::testing::PushKey;

std::string ShapeName(const ::testing::TestParamInfo<HudLayout::Shape>& info) {
    return info.param.name;
}

class ScreensLayout : public ::testing::TestWithParam<HudLayout::Shape> {
protected:
    void SetUp() override {
        if (auto skip = _rig.Open(GetParam().width, GetParam().height, 2600, 1100))
            GTEST_SKIP() << *skip;
        engine::Input::Reset();
        Combo::Reset();
        GamePause::Reset();
        engine::Random::InitState(5);
        engine::Application::SetDataFolder(_data.Path());
        app::ConfigureServices(_data.Path(), engine::AppConfig::Load(_data.Path()));
        engine::Prefs::Open(_data.Path());
        app::CommandLine cmd;
        cmd.mode = app::CommandLine::Mode::Headless;  // no sound device
        _world = std::make_unique<engine::World>();
        app::InstallSystems(*_world, cmd);
        _rig.Install(*_world);
        std::string error;
        ASSERT_TRUE(app::StartGame(*_world, cmd, _beforeFrame, error)) << error;
    }
    void TearDown() override {
        _rig.Close();
        if (_world) _world->RunQuitSequence();
        _world.reset();
        engine::Prefs::Close();
        engine::RemoteConfigService::ResetDefault();
        engine::Time::SetTimeScale(1);
        GamePause::Reset();
    }

    void Frame() { _rig.Frame(*_world); }
    void Run(float seconds) { _rig.Run(*_world, seconds); }
    bool RunUntil(const std::function<bool()>& done, int frames = 900) {
        for (int i = 0; i < frames && !done(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    void Press(Key key) {
        ASSERT_TRUE(PushKey(key, true));
        Frame();
        ASSERT_TRUE(PushKey(key, false));
        Frame();
    }
    void Click(engine::SceneObject& object) {
        const engine::Vec2 at = object.GetComponent<engine::RectTransform>()->ScreenRect().Center();
        engine::sdl::testing::PushMouseButton(_rig.Platform(), at, true);
        Frame();
        engine::sdl::testing::PushMouseButton(_rig.Platform(), at, false);
        Frame();
    }
    GameLogic::State State() const { return GameLogic::Instance()->CurrentState(); }
    bool Shown(const char* name) const {
        engine::SceneObject* o = _world->Find(name);
        return o && o->ActiveInHierarchy();
    }

    // The rule's slots as they are on this screen, in pixels.
    testsupport::LayoutRules Rules() const {
        testsupport::LayoutRules rules;
        rules.minTextPixels = HudLayout::kMinTextPixels;
        rules.minFontUnits = HudLayout::kMinFontSize;
        rules.marginUnits = HudLayout::kSafeMargin;
        for (const char* slot : {"Open Settings", "Pause Button"}) {
            engine::SceneObject* o = _world->Find(slot);
            if (o && o->ActiveInHierarchy())
                rules.reserved.push_back(
                    {slot, o->GetComponent<engine::RectTransform>()->ScreenRect()});
        }
        return rules;
    }
    // Checks the screen shown now and keeps its picture.
    void Check(const std::string& screen) {
        Frame();
        _rig.Picture(*_world, "zentak-screens", std::string(GetParam().name) + "-" + screen);
        for (const std::string& problem : testsupport::CheckLayout(*_world, Rules()))
            ADD_FAILURE() << screen << ": " << problem;
    }
    // Pause with Escape and wait for RESTART and MAIN MENU to show.
    void Pause() {
        Press(Key::Escape);
        ASSERT_TRUE(RunUntil([&] { return Shown("Main Menu"); }, 200)) << "no pause panel";
    }
    void LeaveToMenu() {
        GameLogic::Instance()->OnMainMenuExit();
        ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::MainMenu; }));
        Run(0.2f);
    }
    void Play(int buildIndex) {
        engine::Button* button = _world->FindComponent<MainMenu>()->ButtonFor(buildIndex);
        ASSERT_NE(button, nullptr);
        Click(button->Owner());
        ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::InGame; }));
        Run(2.0f);  // the HUD counts in, the start layout lands
    }

    testsupport::TempFolder _data;
    testsupport::WindowRig _rig;
    std::unique_ptr<engine::World> _world;
    std::function<void(engine::World&)> _beforeFrame;
};

TEST_P(ScreensLayout, EveryScreenKeepsTheRule) {
    ASSERT_TRUE(RunUntil([&] { return State() == GameLogic::State::MainMenu; }));
    Run(0.3f);
    Check("menu");
    Press(Key::Escape);
    ASSERT_TRUE(Shown("Confirm"));
    Check("menu-quit");
    Press(Key::Escape);
    ASSERT_FALSE(Shown("Confirm"));

    Play(1);
    Check("merge");
    ASSERT_NO_FATAL_FAILURE(Click(*_world->Find("Open Settings")));
    Check("merge-settings");
    Press(Key::Escape);
    ASSERT_NO_FATAL_FAILURE(Pause());
    Check("merge-pause");
    ASSERT_NO_FATAL_FAILURE(Click(*_world->Find("Pause Restart")));
    if (Shown("Confirm")) Check("merge-restart-question");
    Press(Key::Escape);
    Press(Key::Escape);
    ASSERT_NO_FATAL_FAILURE(LeaveToMenu());

    Play(2);
    Check("bricks");
    ASSERT_NO_FATAL_FAILURE(Pause());
    Check("bricks-pause");
    Press(Key::Escape);
    BricksBreaker::AlongZMover::GameOverEvent.Raise();
    ASSERT_TRUE(RunUntil([&] { return Shown("GameOverPanel"); }, 300));
    Run(1.0f);
    Check("bricks-game-over");
    ASSERT_NO_FATAL_FAILURE(LeaveToMenu());
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreensLayout, ::testing::ValuesIn(HudLayout::kShapes), ShapeName);

}  // namespace
