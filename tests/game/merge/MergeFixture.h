/*
 * Builds a playable merge scene for each test and offers helpers to stock it and look into it.
 * Build() makes the scene from a definition, caches the components the tests drive and runs one
 * frame, so helpers that go through the spawner work only after it. WithRemote() is called ahead
 * of Build() by the tests that use it, while UseFakeProgress() comes after, since it hands its
 * record keeper to the spawner.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/scene/AudioSource.h"
#include "engine/audio/scene/AudioWorld.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScenePool.h"
#include "engine/core/World.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/tween/scene/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/merge/Block.h"
#include "game/merge/DeadZone.h"
#include "game/merge/IGameProgress.h"
#include "game/merge/Skin.h"
#include "game/merge/SkinManager.h"
#include "game/merge/Spawner.h"
#include "game/merge/progress/Combo.h"
#include "game/merge/progress/GameProgress.h"
#include "game/scenes/merge/MergeScene.h"
#include "tests/support/Frames.h"
#include "tests/support/Services.h"
#include "tests/support/merge/MergeSceneTestBase.h"

using testsupport::kFrameStep;

// A stand-in progress component whose record a test sets.
class FakeProgress : public engine::Component, public IGameProgress {
public:
    // Changes are added to this record in place, so a negative argument spends stock; the two
    // counters count calls, whatever the amount.
    GameDataZentak record;
    int dynamiteChanges = 0;
    int uniqueChanges = 0;
    const GameDataZentak& ProgressData() const override { return record; }
    void ChangeDynamiteCount(int v) override {
        record.DynamiteCount += v;
        ++dynamiteChanges;
    }
    void ChangeUniqueBlockCount(int v) override {
        record.UniqueBlockCount += v;
        ++uniqueChanges;
    }
};

// The merge scene's test world (see MergeSceneTestBase); Build() makes the merge scene in it.
class MergeTest : public testsupport::MergeSceneTestBase {
public:
    MergeTest() : MergeSceneTestBase(1234) {}

    // Returns void because ASSERT_NE leaves the function with a plain return; a missing spawner
    // ends Build() before its first frame.
    void Build(const scenes::MergeSceneDef& def = QuietDef()) {
        scenes::BuildMergeSceneWith(def);
        spawner = world.FindComponent<Spawner>();
        deadZone = world.FindComponent<DeadZone>();
        progress = world.FindComponent<GameProgress>();
        ASSERT_NE(spawner, nullptr);
        Frame();
    }
    void WithRemote(engine::RemoteConfigDefaults values) {
        engine::RemoteConfigService::Default().SetDefaultsAsync(values);
    }
    // Replaces the board's progress by a fake one the test controls.
    FakeProgress& UseFakeProgress(GameDataZentak record = {}) {
        // The fake sits on an object of its own in the world, so the returned reference is good
        // only while that object lives.
        auto* fake = world.CreateObject("FakeProgress").AddComponent<FakeProgress>();
        fake->record = record;
        spawner->SetGameProgress(fake);
        return *fake;
    }

    const ::Skin& CurrentSkin() const { return SkinManager::Instance()->Skin(); }
    Block* PlaceEmpty(engine::Vec3 position) {
        return spawner->CreateBlockFromSave(
            BlockData(position, engine::QuatIdentity(), 0, true, false));
    }
    // Active blocks on the board, the waiting one excluded.
    std::vector<Block*> BoardBlocks() const {
        std::vector<Block*> out;
        // The waiting block is told apart by its address. With nothing waiting, CurrentBlock() is
        // null and no block is left out.
        for (Block* b : world.FindComponents<Block>())
            if (b != spawner->CurrentBlock()) out.push_back(b);
        return out;
    }
    // Asks the pool, not the active flag, whether the clone is in use. A null item counts as not
    // out, so a failed cast passed in here gives false instead of a crash.
    static bool IsOut(const engine::ScenePool& pool, const Item* item) {
        return item && pool.IsHandedOut(item->Owner());
    }

    // Null until Build() fills it; a test that builds the scene by itself has to look up what it
    // needs.
    DeadZone* deadZone = nullptr;
    GameProgress* progress = nullptr;
};
