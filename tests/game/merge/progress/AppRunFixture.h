#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/ui/RectTransform.h"
#include "game/merge/Block.h"
#include "game/merge/Storage.h"
#include "game/merge/progress/Combo.h"
#include "game/merge/progress/GameProgress.h"
#include "game/shell/GameLogic.h"
#include "tests/support/Frames.h"

namespace progresstest {

// One run of the app as the headless runner makes it (services, prefs and saves in `data`,
// the real build list, the boot, then the merge game opened from the menu), stepped here
// frame by frame. A new run starts with what a new process would have: fresh combo state.
class AppRun {
public:
    AppRun(const std::filesystem::path& data, bool autoplay, uint64_t seed) {
        engine::Input::Reset();
        engine::Screen::SetSize(1280, 720);
        Combo::Reset();
        engine::Application::SetDataFolder(data);
        app::ConfigureServices(data, engine::AppConfig::Load(data));
        engine::Random::InitState(seed);
        engine::Prefs::Open(data);
        app::CommandLine cmd;
        cmd.mode = app::CommandLine::Mode::Headless;
        cmd.game = "merge";
        cmd.autoplay = autoplay;
        cmd.seed = seed;
        world = std::make_unique<engine::World>();
        app::InstallSystems(*world, cmd);
        std::string error;
        started = app::StartGame(*world, cmd, beforeFrame, error);
        EXPECT_TRUE(started) << error;
    }
    ~AppRun() {
        if (world && !quit) world->RunQuitSequence();
        world.reset();
        engine::Prefs::Close();
        engine::RemoteConfigService::ResetDefault();
        engine::Time::SetTimeScale(1);
    }

    // One frame as the headless runner makes it; `play` lets the bot (and the menu opener) act.
    void Frame(bool play = true, const std::function<void()>& feed = {}) {
        engine::Input::NewFrame();
        if (feed) feed();
        if (play && beforeFrame) beforeFrame(*world);
        world->Tick(testsupport::kFrameStep);
    }
    void Run(float seconds, bool play = true) {
        for (int i = 0, n = static_cast<int>(seconds / testsupport::kFrameStep + 0.5f); i < n; ++i)
            Frame(play);
    }
    // Frames (with a short pause each, so the services' threads can answer) until `done`
    // or a wall-clock limit.
    bool RunUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    bool InGame() const {
        const GameLogic* logic = GameLogic::Instance();
        return logic && logic->CurrentState() == GameLogic::State::InGame && GameProgress::Agent();
    }
    bool OpenGame() {
        return RunUntil([this] { return InGame(); });
    }
    bool InMenu() const {
        const GameLogic* logic = GameLogic::Instance();
        return logic && logic->CurrentState() == GameLogic::State::MainMenu;
    }
    // As the app quits: the pause notification (which saves), then the quit.
    void Quit() {
        world->RunQuitSequence();
        quit = true;
    }
    Spawner* Launcher() const { return Storage::Link() ? Storage::Link()->Spawner() : nullptr; }
    void Click(const char* name) {
        engine::SceneObject* object = world->Find(name);
        ASSERT_NE(object, nullptr) << name;
        const engine::Vec2 p = object->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        Frame(false, [&] { engine::Input::PointerDown(0, p); });
        Frame(false, [&] { engine::Input::PointerUp(0, p); });
    }

    std::unique_ptr<engine::World> world;
    std::function<void(engine::World&)> beforeFrame;
    bool started = false;
    bool quit = false;
};

}  // namespace progresstest
