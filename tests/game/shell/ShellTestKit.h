#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/ServicesSetup.h"
#include "game/analytics/ServicesInitializer.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/scenes/boot/BootScene.h"
#include "game/shell/AdsAgent.h"
#include "game/shell/GameLogic.h"
#include "tests/support/Frames.h"
#include "tests/support/Services.h"

namespace shelltest {

using testsupport::kFrameStep;

// What the stand-in game scenes heard, shared by every copy of them.
struct GameProbe {
    int created = 0;
    int live = 0;
    int mostLiveAtOnce = 0;
    std::vector<std::string> heard;
    bool reloadOnRestart = true;  // as the merge game does
    // More of the game's scene (e.g. its HUD), built with each copy.
    std::function<void(engine::World&)> buildMore;
};

// A game scene in miniature: listens to the shell's events like a real game.
class StandInGame : public engine::Component {
public:
    StandInGame(GameProbe& probe, int buildIndex) : _probe(probe), _buildIndex(buildIndex) {}

protected:
    void OnCreated() override {
        ++_probe.created;
        _probe.mostLiveAtOnce = std::max(_probe.mostLiveAtOnce, ++_probe.live);
    }
    void OnBecameActive() override {
        _exit = GameLogic::MainMenuExitEvent.Subscribe([this] {
            const bool loaded = GetWorld().GetSceneByBuildIndex(_buildIndex) != nullptr;
            _probe.heard.push_back(loaded ? "exit while loaded" : "exit after unload");
        });
        _restart = GameLogic::ClickRestartGameEvent.Subscribe([this] {
            _probe.heard.push_back("restart");
            if (_probe.reloadOnRestart) GameLogic::Instance()->ReloadScene();
        });
    }
    void OnBecameInactive() override {
        _exit.Reset();
        _restart.Reset();
    }
    void OnDestroyed() override { --_probe.live; }

private:
    GameProbe& _probe;
    int _buildIndex;
    engine::Subscription _exit, _restart;
};

// The advertising component as far as the boot is concerned.
class FakeAds : public engine::Component, public IAdsAgent {
public:
    void Init() override {
        ++inits;
        initFrame = GetWorld().GetTime().frameCount;
    }
    void TryShowInterstitialAd() override {}
    void AddDynamiteForVideo() override {}
    void AddUniqueBlockForVideo() override {}
    int inits = 0;
    uint64_t initFrame = 0;

protected:
    void OnCreated() override { AdsAgent::Register(*this, *this); }
};

inline engine::SceneObject* FindAnywhere(engine::World& world, std::string_view name) {
    std::function<engine::SceneObject*(engine::SceneObject&)> walk =
        [&](engine::SceneObject& o) -> engine::SceneObject* {
        if (o.Name() == name) return &o;
        for (engine::Transform* child : o.GetTransform().Children())
            if (engine::SceneObject* hit = walk(child->Owner())) return hit;
        return nullptr;
    };
    for (engine::Scene* scene : world.LoadedScenes())
        for (engine::SceneObject* root : scene->RootObjects())
            if (engine::SceneObject* hit = walk(*root)) return hit;
    return nullptr;
}

// A data folder, the services pointed at it, a recording analytics sink and a world whose
// build list is the real boot scene plus stand-in games.
class ShellFixture : public ::testing::Test {
protected:
    ShellFixture() {
        engine::MainThreadQueue::Drain();
        engine::Prefs::DeleteAll();
        // The ad network's consent question was answered on an earlier run.
        engine::Prefs::SetInt(engine::kAdsConsentKey, 2);
        SaveStorage::Configure({.folder = folder.Path()});
        previousAnalytics = engine::AnalyticsService::SetDefault(analytics);
    }
    ~ShellFixture() override {
        world.reset();
        engine::RemoteConfigService::ResetDefault();
        engine::MainThreadQueue::Drain();
        engine::AnalyticsService::SetDefault(nullptr);
        engine::Log::SetEnabled(true);
        engine::Application::SetQualityLevel(1);
    }

    // Services as the app configures them; `remote` may change the remote-config settings.
    void ConfigureServices(const std::function<void(engine::RemoteConfigSettings&)>& remote = {}) {
        auto settings = engine::ServicesSettings::FromConfig(engine::AppConfig{}, folder.Path());
        settings.analytics.file = folder.Path() / "analytics.jsonl";
        settings.remoteConfig.fetchTimeout = std::chrono::milliseconds(300);
        settings.remoteConfig.minimumFetchInterval = std::chrono::milliseconds(0);
        if (remote) remote(settings.remoteConfig);
        engine::ConfigureServices(settings);
    }

    // Boot at index 0 (with `inBoot` run inside the boot scene's build), then the games.
    void StartWorld(int gameScenes = 1, std::function<void()> inBoot = {}) {
        world.reset();  // one world at a time: the current-world chain must not dangle
        world = std::make_unique<engine::World>();
        if (beforeBoot) beforeBoot(*world);
        std::vector<engine::SceneDefinition> list;
        list.push_back({"Boot", [inBoot](engine::Scene& s) {
                            scenes::BuildBootScene(s);
                            if (inBoot) inBoot();
                        }});
        const char* names[] = {"Zentak", "BricksBreaker", "Third"};
        for (int i = 1; i <= gameScenes; ++i)
            list.push_back({names[i - 1], [this, i](engine::Scene&) {
                                engine::World& w = *engine::World::Current();
                                w.CreateObject("Game").AddComponent<StandInGame>(probe, i);
                                if (probe.buildMore) probe.buildMore(w);
                            }});
        world->SetBuildList(std::move(list));
        world->LoadScene(0);
    }

    void Frame() { world->Tick(kFrameStep); }
    void Frames(int n) {
        testsupport::RunFrames(n, [this] { Frame(); });
    }
    // Frames (with a short pause each, so service threads can answer) until `done` or the
    // wall-clock limit.
    bool RunUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        return testsupport::RunUntilWallClock(done, limit, [this] { Frame(); });
    }
    GameLogic& Logic() { return *GameLogic::Instance(); }
    engine::SceneObject& View(std::string_view name) {
        engine::SceneObject* object = FindAnywhere(*world, name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    bool Visible(std::string_view name) { return View(name).ActiveInHierarchy(); }
    bool BootToMenu() {
        return RunUntil([this] { return Logic().CurrentState() == GameLogic::State::MainMenu; });
    }
    // Frames until no game is loading or reloading.
    bool Settle() {
        return RunUntil([this] {
            const auto s = Logic().CurrentState();
            return s != GameLogic::State::LoadingGame && s != GameLogic::State::Reloading;
        });
    }

    testsupport::TempFolder folder;
    std::shared_ptr<engine::RecordingAnalyticsService> analytics =
        std::make_shared<engine::RecordingAnalyticsService>();
    std::shared_ptr<engine::AnalyticsService> previousAnalytics;
    GameProbe probe;
    std::function<void(engine::World&)> beforeBoot;  // systems to install before the boot scene
    std::unique_ptr<engine::World> world;
};

}  // namespace shelltest
