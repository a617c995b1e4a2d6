/*
 * Reports the running game as one JSON text for the engine's state dump. The component registers a
 * callback under its name while active, and the callback searches the world afresh on each call,
 * so it keeps no pointers to game components between dumps.
 */
#include "game/scenes/bricks/BricksStateDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/StateDump.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/bricks/Ball.h"
#include "game/bricks/BallsSpawner.h"
#include "game/bricks/GameProgressBricksBreaker.h"
#include "game/bricks/item/ItemsGenerator.h"

namespace scenes::bricks {
namespace {

using Json = nlohmann::json;

Json Position(engine::Vec3 p) {
    return {p.x, p.y, p.z};
}

// A missing progress or spawner component leaves its keys out, while timeScale and board are
// written regardless.
std::string Collect(const engine::World& world) {
    Json state = Json::object();
    if (const auto* progress = world.FindComponent<BricksBreaker::GameProgressBricksBreaker>()) {
        const GameDataBricksBreaker& r = progress->Data();
        state["round"] = r.Round;
        state["bestRound"] = r.BestRound;
        state["balls"] = r.BallsCount;
        state["score"] = r.Score;
        state["highScore"] = r.HighScore;
        state["playtime"] = r.Playtime;
        state["gameOver"] = r.IsGameOver;
    }
    state["timeScale"] = engine::Time::TimeScale();
    if (const auto* spawner = world.FindComponent<BricksBreaker::BallsSpawner>()) {
        const BricksBreaker::Ball* waiting = spawner->CurrentBall();
        // Null here means that the spawner exists but has no ball waiting.
        state["waitingBall"] = waiting ? Position(waiting->GetTransform().Position()) : Json();
        int flying = 0;
        // Spawned balls that haven't been shot are skipped: with five spawned and one unshot, the
        // count is 4.
        for (const BricksBreaker::Ball* ball : spawner->BallPool().SpawnedItems())
            flying += ball->IsShot() ? 1 : 0;
        state["ballsInFlight"] = flying;
    }
    // Stays an empty array when there is no generator or no item.
    Json board = Json::array();
    if (const auto* generator = world.FindComponent<BricksBreaker::ItemsGenerator>())
        for (const BricksBreaker::Item* item : generator->GetActiveItemsList())
            board.push_back({{"kind", ItemTypeName(item->Type())},
                             {"position", Position(item->GetTransform().Position())},
                             {"health", item->Health()}});
    state["board"] = std::move(board);
    return state.dump();
}

}  // namespace

void BricksStateDump::OnBecameActive() {
    engine::World* world = &GetWorld();
    // The callback holds a bare world pointer, so it must be unregistered before the world goes
    // away.
    engine::StateDump::Register(kName, [world] { return Collect(*world); });
}

void BricksStateDump::OnBecameInactive() {
    engine::StateDump::Unregister(kName);
}

}  // namespace scenes::bricks
