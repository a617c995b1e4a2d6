#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/World.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/services/RemoteConfigService.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/foundation/save/DateTimeUtc.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "tests/support/Frames.h"
#include "tests/support/Services.h"

namespace managertest {

using testsupport::kFrameStep;

using Call = engine::RecordingAnalyticsService::Call;

// A data folder for the records, a recording analytics sink, and app runs: each run is a
// fresh world holding the manager, as the boot scene does.
class ManagerFixture : public ::testing::Test {
protected:
    ManagerFixture() {
        engine::MainThreadQueue::Drain();
        engine::RemoteConfigService::ResetDefault();
        SaveStorage::Configure({.folder = folder.Path()});
        engine::AnalyticsService::SetDefault(analytics);
    }
    ~ManagerFixture() override {
        world.reset();
        engine::AnalyticsService::SetDefault(nullptr);
    }

    // A new app start: the old run (if any) is gone without its quit sequence.
    AnalyticsManager& Start(bool init = true) {
        world.reset();
        world = std::make_unique<engine::World>();
        manager = world->CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
        if (init) manager->Init();
        return *manager;
    }
    void Seconds(float seconds) { world->Advance(seconds, kFrameStep); }

    std::optional<AnalyticsData> Stored() {
        return SaveStorage::TryLoad<AnalyticsData>(SaveIds::AnalyticsData,
                                                   SaveIds::AnalyticsDataEncrypt);
    }
    void Store(const AnalyticsData& data) {
        ASSERT_TRUE(SaveStorage::Save(SaveIds::AnalyticsData, data, SaveIds::AnalyticsDataEncrypt));
    }
    // Stores the record of a player one minute of play before the rate-us offer is due.
    void StoreBeforeOffer() {
        AnalyticsData data;
        data.RegistrationDay = DateTimeUtc::Now();
        data.TotalPlaytime = 9;
        data.NextTimeToAskRateUs = 10;
        Store(data);
    }

    // The calls named `name`, in order.
    std::vector<Call> CallsNamed(const std::string& name) const {
        std::vector<Call> out;
        for (const Call& c : analytics->Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    std::optional<std::string> UserProperty(const std::string& name) const {
        std::optional<std::string> last;
        bool seen = false;
        for (const Call& c : analytics->Calls())
            if (c.kind == Call::Kind::UserProperty && c.name == name) {
                last = c.value;
                seen = true;
            }
        return seen ? last : std::nullopt;
    }

    testsupport::TempFolder folder;
    std::shared_ptr<engine::RecordingAnalyticsService> analytics =
        std::make_shared<engine::RecordingAnalyticsService>();
    std::unique_ptr<engine::World> world;
    AnalyticsManager* manager = nullptr;
};

}  // namespace managertest
