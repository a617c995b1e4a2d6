#pragma once
// The whole app (its systems, build list and boot) in a hidden window on a virtual display,
// with no sound device and a data folder of its own: what the window tests of the shell
// and both games drive through the window system's own events.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "app/Composition.h"
#include "engine/core/AppConfig.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/ui/RectTransform.h"
#include "game/merge/progress/Combo.h"
#include "game/merge_ui/Tutorial.h"
#include "game/shell/GameLogic.h"
#include "game/shell/GamePause.h"
#include "tests/support/Services.h"
#include "tests/support/window/WindowRig.h"

namespace testsupport {

class AppInWindow {
public:
    // Opens the window; the reason to skip the test when none can be had.
    std::optional<std::string> Open(int width, int height, int displayWidth = 2600,
                                    int displayHeight = 1400) {
        return _rig.Open(width, height, displayWidth, displayHeight);
    }
    // Boots the app with `seed` as the headless runner would, in the open window.
    void Boot(uint64_t seed) {
        engine::Input::Reset();
        Combo::Reset();
        GamePause::Reset();
        engine::Random::InitState(seed);
        engine::Application::SetDataFolder(_data.Path());
        app::ConfigureServices(_data.Path(), engine::AppConfig::Load(_data.Path()));
        engine::Prefs::Open(_data.Path());
        // The ad network's consent question was answered and the merge game's tutorial
        // offered on an earlier run, unless a test asks to meet them.
        if (!askAdConsent) engine::Prefs::SetInt(engine::kAdsConsentKey, 2);
        if (!offerTutorial) engine::Prefs::SetInt(Tutorial::kOfferedKey, 1);
        app::CommandLine cmd;
        cmd.mode = app::CommandLine::Mode::Headless;  // no sound device
        _world = std::make_unique<engine::World>();
        app::InstallSystems(*_world, cmd);
        _rig.Install(*_world);
        engine::LocalAdNetwork::Instance().SetUnattended(false);  // a window is up
        std::string error;
        ASSERT_TRUE(app::StartGame(*_world, cmd, _beforeFrame, error)) << error;
    }
    bool askAdConsent = false;   // set before Boot to meet the consent question
    bool offerTutorial = false;  // set before Boot to meet the first-visit tutorial

    void Close() {
        _rig.Close();
        if (_world) _world->RunQuitSequence();
        _world.reset();
        engine::Prefs::Close();
        engine::RemoteConfigService::ResetDefault();
        engine::Time::SetTimeScale(1);
        GamePause::Reset();
    }

    engine::World& World() const { return *_world; }
    WindowRig& Rig() { return _rig; }
    const std::filesystem::path& DataFolder() const { return _data.Path(); }

    void Frame() { _rig.Frame(*_world); }
    // A mouse press and release at `at` (screen points) through the window system's queue,
    // a frame each, as a player's click arrives.
    void ClickAt(engine::Vec2 at) {
        engine::sdl::testing::PushMouseButton(_rig.Platform(), at, true);
        Frame();
        engine::sdl::testing::PushMouseButton(_rig.Platform(), at, false);
        Frame();
    }
    // The same at the centre of an interface object.
    void Click(const engine::SceneObject& object) {
        ClickAt(object.GetComponent<engine::RectTransform>()->ScreenRect().Center());
    }
    void Run(float seconds) { _rig.Run(*_world, seconds); }
    // Frames (with a short real pause each, for the services' threads) until `done`.
    bool RunUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    GameLogic::State State() const { return GameLogic::Instance()->CurrentState(); }

private:
    TempFolder _data;
    WindowRig _rig;
    std::unique_ptr<engine::World> _world;
    std::function<void(engine::World&)> _beforeFrame;
};

}  // namespace testsupport
