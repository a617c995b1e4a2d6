#pragma once
// The advertising component in a world of its own, over a scripted adapter whose events a
// test raises by hand, or over the real adapter and a local network with quick settings;
// with or without the merge game's scene beside it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/services/LocalAdNetwork.h"
#include "game/ads/AdScreens.h"
#include "game/ads/AdsMain.h"
#include "game/ads/IAdsMediator.h"
#include "game/ads/MediationAdsAdapter.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/foundation/save/SaveIds.h"
#include "game/merge/progress/GameProgress.h"
#include "game/shell/GamePause.h"
#include "tests/support/merge/MergeSceneTestBase.h"

namespace adstest {

// An adapter that records what it is asked; events come when the test raises them.
class ScriptedMediator : public IAdsMediator {
public:
    std::vector<std::string> calls;
    bool rewardedReady = true;

    void OnPauseChanged(bool paused) override { calls.push_back(paused ? "paused" : "resumed"); }
    void Init() override { calls.push_back("init"); }
    void ShowBanner(const std::string& p) override { calls.push_back("show banner " + p); }
    void ShowInterstitial(const std::string& p) override { calls.push_back("interstitial " + p); }
    void ShowRewarded(const std::string& p) override {
        if (!rewardedReady) {
            calls.push_back("rewarded not ready");
            RewardedNotAvailableEvent.Raise();
            return;
        }
        calls.push_back("rewarded " + p);
    }
    void HideBanner() override { calls.push_back("hide banner"); }
    void DestroyBanner() override { calls.push_back("destroy banner"); }
    int Count(const std::string& what) const {
        int n = 0;
        for (const std::string& c : calls) n += c == what;
        return n;
    }
};

class AdsTest : public testsupport::MergeSceneTestBase {
public:
    AdsTest() : MergeSceneTestBase(5) {
        GamePause::Reset();
        engine::MainThreadQueue::Drain();
    }
    ~AdsTest() override {
        engine::MainThreadQueue::Drain();
        GamePause::Reset();
    }

    // The total playtime the device has on record, read when the analytics manager is made.
    void WithTotalPlaytime(int minutes) {
        ASSERT_TRUE(SaveStorage::SaveJsonText(SaveIds::AnalyticsData,
                                              "{\"TotalPlaytime\":" + std::to_string(minutes) + "}",
                                              SaveIds::AnalyticsDataEncrypt));
        world.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
    }
    // The advertising component over the scripted adapter, started.
    AdsMain& WithScriptedAds(bool ready = true) {
        ads = world.CreateObject("AdsMain").AddComponent<AdsMain>([this] {
            auto m = std::make_unique<ScriptedMediator>();
            mediator = m.get();
            return m;
        });
        ads->Init();
        if (ready) mediator->InitializedEvent.Raise();
        return *ads;
    }
    // The advertising component over the real adapter and `network`, with its screens.
    AdsMain& WithNetwork(const engine::AdNetworkSettings& settings) {
        network.Configure(settings);
        ads = world.CreateObject("AdsMain").AddComponent<AdsMain>(
            [this] { return std::make_unique<MediationAdsAdapter>(network); });
        screens = &BuildAdScreens(world, network);
        ads->Init();
        return *ads;
    }
    void WithMergeGame() {
        scenes::BuildMergeSceneWith(QuietDef());
        spawner = world.FindComponent<Spawner>();
        Run(0.3f);
    }
    // Frames with the main-thread queue drained before each, as the platform loop does.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::MainThreadQueue::Drain();
            Frame();
        }
    }
    void Seconds(float s) { Frames(testsupport::FramesIn(s)); }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& c : analytics->Calls())
            if (c.name.starts_with("ads_viewed")) names.push_back(c.name);
        return names;
    }
    int DynamiteCount() const { return GameProgress::Agent()->DynamiteCount(); }

    AdsMain* ads = nullptr;
    ScriptedMediator* mediator = nullptr;
    engine::LocalAdNetwork network;
    AdScreens* screens = nullptr;
};

}  // namespace adstest
