/*
 * Builds the merge scene in a test world and gives the tests handles to what it sends out: sounds,
 * vibration, analytics and calls to the advertising and game services. The constructor prepares
 * vibration and sound, and Build then adds the recording agents, makes the scene, looks up its
 * main components and runs one frame. Records and boards that the scene should load must therefore
 * be stored before Build. Tests drive the game by raising merge events directly or by placing and
 * shooting blocks, then read the results from the live components or back from the save storage.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScenePool.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/Vibration.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/merge/Block.h"
#include "game/merge/DeadZone.h"
#include "game/merge/Skin.h"
#include "game/merge/SkinManager.h"
#include "game/merge/Spawner.h"
#include "game/merge/progress/Combo.h"
#include "game/merge/progress/GameProgress.h"
#include "game/merge/progress/ProgressLinks.h"
#include "game/merge_ui/PopUpEnabler.h"
#include "game/scenes/merge/MergeScene.h"
#include "game/shell/AdsAgent.h"
#include "game/shell/sounds/GameSounds.h"
#include "tests/support/Frames.h"
#include "tests/support/Services.h"
#include "tests/support/merge/MergeSceneTestBase.h"

namespace progresstest {

using testsupport::kFrameStep;

// A merge as the blocks announce it, without the physics.
inline void Merge(int index, engine::Vec3 at = {0, 0.5f, 8}) {
    // Listeners run inside Raise, so score and effects can be checked on the next line. No
    // colliding blocks are needed, and none are removed.
    Block::BlocksCollidedEvent.Raise(index, at);
}

// The advertising component and the game-services handler as the merge game calls them,
// recording each call with the game time it came at.
class RecordingAgents : public engine::Component, public IAdsAgent, public IMergeGameServices {
public:
    // One entry per call; the value stays 0 for calls that carry no number.
    struct Call {
        std::string what;
        int value = 0;
        double at = 0;  // s of game time
    };
    std::vector<Call> calls;
    // Returns copies in call order, so that a test can check the number, the order and the values
    // of one kind of call.
    std::vector<Call> Named(const std::string& what) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c);
        return out;
    }

    void Init() override { Add("init"); }
    void TryShowInterstitialAd() override { Add("interstitial"); }
    void AddDynamiteForVideo() override { Add("dynamite video"); }
    void AddUniqueBlockForVideo() override { Add("wildcard video"); }
    void NewHighScore(int v) override { Add("high score", v); }
    void NewCombo(int v) override { Add("combo", v); }
    void UsedDynamite(int v) override { Add("used dynamite", v); }
    void UsedUnique(int v) override { Add("used wildcards", v); }
    void ShowLeaderboards() override { Add("leaderboards"); }
    void ShowAchievements() override { Add("achievements"); }

protected:
    // The same object is passed twice, once as the component and once as the interface it
    // implements. It registers on creation, so it is already in place when the scene built after
    // it looks for the services.
    void OnCreated() override {
        AdsAgent::Register(*this, *this);
        GameServicesHandlerLink::Slot().Set(*this, *this);
    }

private:
    void Add(std::string what, int value = 0) {
        calls.push_back({std::move(what), value, engine::Time::Now()});
    }
};

// The merge scene's test world (see MergeSceneTestBase) with a silent sound device and
// recorded vibration.
class MergeSceneTest : public testsupport::MergeSceneTestBase {
protected:
    MergeSceneTest() : MergeSceneTestBase(77) {
        // Vibration state is shared by the whole process; calls or a switched-off setting from an
        // earlier test would otherwise leak in.
        engine::Vibration::ClearCalls();
        engine::Vibration::SetEnabled(true);
        auto device = std::make_unique<engine::NullAudioDevice>();
        // The plain pointer must be taken before the move, which leaves the unique_ptr empty. The
        // audio system owns the device, so the pointer is good only as long as the world keeps
        // that system.
        sound = device.get();
        audio =
            &world.AddSystem<engine::AudioWorld>(std::move(device), sounds::BuildGameSoundBank());
    }

    // The agents come first so that the scene finds them registered. The closing frame lets the
    // start-up run, so after Build the loaded record has already been announced.
    void Build(const scenes::MergeSceneDef& def = QuietDef()) {
        agents = world.CreateObject("Agents").AddComponent<RecordingAgents>();
        scenes::BuildMergeSceneWith(def);
        spawner = world.FindComponent<Spawner>();
        deadZone = world.FindComponent<DeadZone>();
        progress = GameProgress::Agent();
        ASSERT_NE(progress, nullptr);
        Frame();
    }

    // Frames until game time reaches `t` (s).
    void RunTo(double t) {
        while (engine::Time::Now() + kFrameStep * 0.5 < t) Frame();
    }
    // Null both when no object has that name and when the object has no text.
    engine::Text* TextOf(const char* name) {
        engine::SceneObject* object = world.Find(name);
        return object ? object->GetComponent<engine::Text>() : nullptr;
    }

    // Leaves out the item waiting on the launcher. The order is that of FindComponents, and
    // several tests rely on a newly made block coming last.
    std::vector<Block*> BoardBlocks() const {
        std::vector<Block*> out;
        for (Block* b : world.FindComponents<Block>())
            if (!b->IsOnTheStart()) out.push_back(b);
        return out;
    }
    // Keeps only calls of the event kind, in the order they were sent.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& c : analytics->Calls())
            if (c.kind == engine::RecordingAnalyticsService::Call::Kind::Event)
                names.push_back(c.name);
        return names;
    }
    int CountEvent(const std::string& name) const {
        int n = 0;
        for (const std::string& e : EventNames()) n += e == name ? 1 : 0;
        return n;
    }
    // The closing flag must match the one used for loading: true for the record, false for the
    // board. Call it before Build, because the scene loads the record as it starts.
    static void StoreRecord(const GameDataZentak& record) {
        ASSERT_TRUE(SaveStorage::Save(SaveIds::GameDataZentak, record, true));
    }
    // Gives a default record when nothing is stored, so a test that needs to know whether a save
    // happened has to ask SaveStorage::Exists.
    GameDataZentak StoredRecord() const {
        return SaveStorage::Load<GameDataZentak>(SaveIds::GameDataZentak, GameDataZentak{}, true);
    }
    std::vector<BlockData> StoredBoard() const {
        return SaveStorage::Load<std::vector<BlockData>>(SaveIds::ZentakBlocksData, {}, false);
    }

    engine::AudioWorld* audio = nullptr;
    // Owned by the audio system, not by the fixture.
    engine::NullAudioDevice* sound = nullptr;  // what played
    // This and the pointers below are null until Build; the world owns what they point to.
    RecordingAgents* agents = nullptr;
    DeadZone* deadZone = nullptr;
    GameProgress* progress = nullptr;
};

}  // namespace progresstest
