/*
 * Reports the merge scene as JSON text for the state dump. Becoming active registers a callback
 * under kName and becoming inactive removes it; each call gathers the state afresh from the
 * progress record, the dead zone, the spawner and the items in the world. Record and dead-zone
 * entries are left out when their source is absent, while the waiting item is then written as
 * null.
 */
#include "game/scenes/merge/MergeStateDump.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/StateDump.h"
#include "engine/core/World.h"
#include "game/merge/Block.h"
#include "game/merge/DeadZone.h"
#include "game/merge/Dynamite.h"
#include "game/merge/IGameProgress.h"
#include "game/merge/Skin.h"
#include "game/merge/Spawner.h"
#include "game/merge/Storage.h"
#include "game/merge/UniqueBlock.h"

namespace scenes {
namespace {

using Json = nlohmann::json;

const char* KindOf(const Item& item) {
    if (auto* block = dynamic_cast<const Block*>(&item))
        return block->IsEmptyBlock() ? "empty" : "block";
    if (dynamic_cast<const UniqueBlock*>(&item)) return "wildcard";
    if (dynamic_cast<const Dynamite*>(&item)) return "dynamite";
    return "item";
}

Json Describe(const Item& item) {
    const engine::Vec3 p = item.GetTransform().Position();
    Json j{{"kind", KindOf(item)}, {"position", {p.x, p.y, p.z}}};
    // Only numbered blocks get a "value" key; readers must expect it to be missing on empty
    // blocks, wildcards and dynamite.
    if (auto* block = dynamic_cast<const Block*>(&item); block && !block->IsEmptyBlock())
        j["value"] = Skin::Numbers()[static_cast<size_t>(block->Index())];
    return j;
}

std::string Collect(const engine::World& world) {
    Json state = Json::object();
    if (const Storage* storage = Storage::Link())
        if (const IGameProgress* progress = storage->GameProgress()) {
            const GameDataZentak& r = progress->ProgressData();
            state["score"] = r.Score;
            state["highScore"] = r.HighScore;
            // An index outside the number table is pulled to its nearest end, so -1 reports the
            // first number instead of reading out of bounds.
            state["largestValue"] = Skin::Numbers()[static_cast<size_t>(
                std::clamp(r.MaxFoundBlockIndex, 0, kNumbersCount - 1))];
            state["dynamite"] = r.DynamiteCount;
            state["wildcards"] = r.UniqueBlockCount;
        }
    if (const DeadZone* zone = world.FindComponent<DeadZone>())
        state["deadZone"] = {{"items", zone->CountBlocksInZone()},
                             {"timeLeft", zone->TimeLeft()},
                             {"gameOver", zone->IsGameOver()}};
    const Spawner* spawner = world.FindComponent<Spawner>();
    const Item* waiting = spawner ? spawner->CurrentBlock() : nullptr;
    state["waiting"] = waiting ? Describe(*waiting) : Json();
    Json board = Json::array();
    // The waiting item has its own entry and is skipped here so that it is not reported twice.
    for (const Item* item : world.FindComponents<Item>())
        if (item != waiting) board.push_back(Describe(*item));
    state["board"] = std::move(board);
    return state.dump();
}

}  // namespace

void MergeStateDump::OnBecameActive() {
    // The callback keeps a bare world pointer, so it must not stay registered longer than that
    // world lives.
    engine::World* world = &GetWorld();
    engine::StateDump::Register(kName, [world] { return Collect(*world); });
}

void MergeStateDump::OnBecameInactive() {
    engine::StateDump::Unregister(kName);
}

}  // namespace scenes
