#include "game/scenes/merge/MergeBot.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/merge/Block.h"
#include "game/merge/DeadZone.h"
#include "game/merge/Dynamite.h"
#include "game/merge/IGameProgress.h"
#include "game/merge/Spawner.h"
#include "game/merge/Storage.h"
#include "game/merge/UniqueBlock.h"
#include "game/shell/RateUsPopUps.h"

namespace scenes {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kLanes = 7;
constexpr float kLaneHalfWidth = 0.95f;  // units: an item this close to a lane blocks it
constexpr float kAimTolerance = 0.02f;   // units
constexpr int kMaxDragFrames = 90;
constexpr float kArmDynamiteBelow = 4.0f;  // s left on the countdown

struct BoardItem {
    Vec3 position;
    const Block* block;  // null for wildcards and dynamite
};

struct Bot {
    enum class Phase { Ready, Dragging, Clicking };
    engine::RandomStream random;
    Phase phase = Phase::Ready;
    Vec2 point{0, 0};
    float targetX = 0;
    int frames = 0;
    engine::Ref<Item> dragged;

    explicit Bot(uint64_t seed) : random(seed) {}

    void Frame(engine::World& world);
    void Press(Vec2 p) {
        point = p;
        engine::Input::MouseButton(0, true, p);
    }
    void Release() { engine::Input::MouseButton(0, false, point); }
    bool ClickObject(engine::World& world, const char* name);
    bool Click(engine::SceneObject* object);  // false when there is nothing to press
    float ChooseTarget(const Spawner& spawner, const Item& current,
                       const std::vector<BoardItem>& board);
};

std::vector<BoardItem> BoardItems(const engine::World& world, const Item* current) {
    std::vector<BoardItem> items;
    for (const Item* item : world.FindComponents<Item>()) {
        if (item == current || item->IsOnTheStart()) continue;
        const auto* block = dynamic_cast<const Block*>(item);
        if (block && block->IsMergingNow()) continue;
        items.push_back({item->GetTransform().Position(), block});
    }
    return items;
}

// Z of the first item in the lane at `x`, or infinity when it is clear.
float FirstInLane(const std::vector<BoardItem>& board, float x, const BoardItem* except = nullptr) {
    float first = std::numeric_limits<float>::infinity();
    for (const BoardItem& b : board)
        if (&b != except && std::fabs(b.position.x - x) < kLaneHalfWidth)
            first = std::fmin(first, b.position.z);
    return first;
}

float Bot::ChooseTarget(const Spawner& spawner, const Item& current,
                        const std::vector<BoardItem>& board) {
    const float edge = spawner.OffsetEdge();
    const auto* block = dynamic_cast<const Block*>(&current);
    const bool wildcard = dynamic_cast<const UniqueBlock*>(&current) != nullptr;
    const bool dynamite = dynamic_cast<const Dynamite*>(&current) != nullptr;

    // A partner nothing stands in front of; the nearest one wins.
    const BoardItem* best = nullptr;
    for (const BoardItem& b : board) {
        if (!b.block) continue;
        const bool partner = dynamite || (wildcard && !b.block->IsEmptyBlock()) ||
                             (block && !block->IsEmptyBlock() && !b.block->IsEmptyBlock() &&
                              b.block->Index() == block->Index());
        if (!partner) continue;
        const float x = std::fmax(-edge, std::fmin(edge, b.position.x));
        if (FirstInLane(board, x, &b) < b.position.z) continue;
        if (!best || b.position.z < best->position.z) best = &b;
    }
    if (best) return std::fmax(-edge, std::fmin(edge, best->position.x));

    // Otherwise the lane whose first item is farthest away.
    float bestX = 0, bestZ = -std::numeric_limits<float>::infinity();
    const int start = random.Range(0, kLanes);
    for (int i = 0; i < kLanes; ++i) {
        const int lane = (start + i) % kLanes;
        const float x = -edge + 2 * edge * float(lane) / float(kLanes - 1);
        const float z = FirstInLane(board, x);
        if (z > bestZ) {
            bestZ = z;
            bestX = x;
        }
    }
    return bestX;
}

bool Bot::ClickObject(engine::World& world, const char* name) {
    return Click(world.Find(name));
}

bool Bot::Click(engine::SceneObject* object) {
    auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return false;
    Press(rect->ScreenRect().Center());
    phase = Phase::Clicking;
    return true;
}

void Bot::Frame(engine::World& world) {
    Spawner* spawner = world.FindComponent<Spawner>();
    if (!spawner) return;
    Item* current = spawner->CurrentBlock();

    switch (phase) {
        case Phase::Clicking:
            Release();
            phase = Phase::Ready;
            return;
        case Phase::Dragging: {
            if (!current || !dragged.Is(current)) {
                Release();
                phase = Phase::Ready;
                return;
            }
            engine::Input::MouseMove(point);
            const float x = current->GetTransform().Position().x;
            if (std::fabs(x - targetX) <= kAimTolerance || ++frames > kMaxDragFrames) {
                Release();
                phase = Phase::Ready;
            }
            return;
        }
        case Phase::Ready:
            break;
    }

    // The first game's steps (offered only where there is a picture) are skipped.
    if (ClickObject(world, "Tutorial Skip")) return;
    // A question from the shell waits for an answer; the bot answers "not now".
    if (Click(RateUsDismissControl(world))) return;
    // Another go costs an ad; while the notice says there is none, asking again is no use.
    if (!world.Find("AdsErrorPopUp") && ClickObject(world, "Continue")) return;
    if (!current) return;
    const DeadZone* zone = world.FindComponent<DeadZone>();
    const Storage* storage = Storage::Link();
    const IGameProgress* progress = storage ? storage->GameProgress() : nullptr;
    const auto* block = dynamic_cast<const Block*>(current);
    if (zone && zone->HaveBlockInZone() && zone->TimeLeft() < kArmDynamiteBelow && block &&
        progress && progress->ProgressData().DynamiteCount > 0 && ClickObject(world, "Dynamite"))
        return;

    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    targetX = ChooseTarget(*spawner, *current, BoardItems(world, current));
    // Aim at the floor just behind the launch line, where nothing stands in the way.
    const Vec3 launch = spawner->GetTransform().Position();
    const Vec3 screen = camera->WorldToScreenPoint(Vec3(targetX, 0, launch.z - 0.6f));
    Press(Vec2(screen.x, screen.y));
    dragged = current;
    frames = 0;
    phase = Phase::Dragging;
}

}  // namespace

std::function<void(engine::World&)> MakeMergeBot(uint64_t seed) {
    auto bot = std::make_shared<Bot>(seed);
    return [bot](engine::World& world) { bot->Frame(world); };
}

}  // namespace scenes
