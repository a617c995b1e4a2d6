/*
 * Gives the game services tests a common start and end: storage in a temporary folder, recorded
 * analytics, an event system and opened local game services. The services, the manager, the save
 * storage and the pause state are reached through static calls and outlive a test, so the
 * constructor and destructor reset or close them around each one. Tests act through the platform
 * and the world, tick frames, then read back what was requested or sent.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/ui/EventSystem.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/gameservices/GameServicesManager.h"
#include "game/shell/GamePause.h"
#include "tests/support/Services.h"

namespace servicestest {

// A world with its interface, the records and the local game services in a fresh folder,
// and analytics recorded.
class ServicesTest : public ::testing::Test {
protected:
    // The members exist before this body runs. Leftover queued work is drained first, so that it
    // cannot run against the new setup, and requests are cleared after opening so that a test
    // starts with an empty list.
    ServicesTest() {
        engine::MainThreadQueue::Drain();
        SaveStorage::Configure({.folder = _folder.Path()});
        engine::AnalyticsService::SetDefault(analytics);
        engine::EventSystem::Install(world);
        Platform().Open(_folder.Path());
        Platform().ClearRequests();
        GameServicesManager::Reset();
    }
    // Runs before the members are destroyed, so the services close while their folder still exists
    // and the default analytics pointer is dropped before the recorder goes.
    ~ServicesTest() override {
        engine::MainThreadQueue::Drain();
        GameServicesManager::Reset();
        Platform().Close();
        engine::AnalyticsService::SetDefault(nullptr);
        GamePause::Reset();
    }
    static engine::LocalGameServices& Platform() { return engine::LocalGameServices::Instance(); }

    void Frame() { world.Tick(1.0f / 60.0f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    void SignIn() {
        Platform().AuthenticateAutomatic({});
        Frame();
        ASSERT_TRUE(Platform().IsAuthenticated());
    }

    // The requests of one kind ("score", "achievement", ...), as "target value".
    std::vector<std::string> Requests(const std::string& operation) const {
        // Values are cut to whole numbers, and the order of the requests is kept.
        std::vector<std::string> out;
        for (const auto& r : Platform().Requests())
            if (r.operation == operation)
                out.push_back(r.target + " " + std::to_string(static_cast<long long>(r.value)));
        return out;
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& c : analytics->Calls()) out.push_back(c.name);
        return out;
    }

    testsupport::TempFolder _folder;
    std::shared_ptr<engine::RecordingAnalyticsService> analytics =
        std::make_shared<engine::RecordingAnalyticsService>();
    engine::World world;
};

}  // namespace servicestest
