/*
 * Plays the game by feeding mouse events into the engine's input, at most one per call. Frame is a
 * chain of early returns: a gesture already begun is finished first, then a rating question is
 * dismissed, then a finished game is restarted, and after that the bot recalls a long flight or
 * aims a shot. A tap spans two calls (press, release) and a shot three (press, move, release). The
 * target comes from the item list and is projected through the main camera to a screen point.
 */
#include "game/scenes/bricks/BricksBot.h"

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/bricks/Ball.h"
#include "game/bricks/BallsSpawner.h"
#include "game/bricks/input/TouchInput.h"
#include "game/bricks/item/Cube.h"
#include "game/bricks/item/ItemsGenerator.h"
#include "game/bricks/ui/RestartGameButton.h"
#include "game/bricks/ui/UIManager.h"
#include "game/bricks/ui/UIViewer.h"
#include "game/bricks/ui/UIViewerGame.h"
#include "game/scenes/bricks/BricksLayout.h"
#include "game/shell/RateUsPopUps.h"

namespace scenes::bricks {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kThinkFrames = 12;            // frames between a ball coming to rest and the press
constexpr float kSpread = 0.35f;            // units either side of the chosen item
constexpr double kRecallAfterSeconds = 25;  // s of game time a stream may fly before recall

class Bot {
public:
    explicit Bot(uint64_t seed) : _random(seed) {}

    void Frame(engine::World& world) {
        // Pending input goes before any decision; otherwise the button would stay down while the
        // bot starts something else.
        if (_release) {
            engine::Input::MouseButton(0, false, *_release);
            _release.reset();
            return;
        }
        if (_drag) {
            engine::Input::MouseMove(*_drag);
            // The release follows on the next call, at the point where the move ended.
            _release = *_drag;
            _drag.reset();
            return;
        }
        // A question from the shell waits for an answer; the bot answers "not now".
        if (engine::SceneObject* later = RateUsDismissControl(world)) {
            Tap(Center(*later));
            return;
        }
        Find(world);
        auto* spawner = _spawner.Get();
        auto* ui = _ui.Get();
        if (!spawner || !ui) return;

        // Returns even when no restart button was found, so the bot does not aim while the
        // game-over view is active.
        if (ui->ViewerGameOver() && ui->ViewerGameOver()->IsActive()) {
            if (auto* restart = _restart.Get()) Tap(Center(restart->Owner()));
            return;
        }
        const bool waiting = spawner->CurrentBall() && !spawner->IsShooting();
        if (!waiting) {
            _calm = 0;
            // Set on the first call of a flight and left alone after that, so the time runs from
            // the start.
            if (!_flightStart) _flightStart = world.GetTime().time;
            RecallIfStuck(world, *ui);
            return;
        }
        _flightStart.reset();
        // The twelfth waiting frame aims. The count then starts over, so if Aim gives up, the next
        // try comes 12 waiting frames later with a fresh random draw.
        if (++_calm < kThinkFrames) return;
        _calm = 0;
        Aim(world, spawner->CurrentBall()->GetTransform().Position());
    }

private:
    // Fills in just the references that are empty, so the world is not searched again for objects
    // already found.
    void Find(engine::World& world) {
        if (!_spawner) _spawner = world.FindComponent<BricksBreaker::BallsSpawner>();
        if (!_ui) _ui = world.FindComponent<UI::BricksBreaker::UIManager>();
        if (!_generator) _generator = world.FindComponent<BricksBreaker::ItemsGenerator>();
        if (!_restart)
            if (auto* control = world.FindComponent<UI::BricksBreaker::RestartGameButton>(true))
                _restart = control->Owner().GetComponent<engine::Button>();
    }

    static Vec2 Center(const engine::SceneObject& object) {
        const auto* rect = object.GetComponent<engine::RectTransform>();
        return rect ? rect->ScreenRect().Center() : Vec2(0, 0);
    }

    void Tap(Vec2 at) {
        engine::Input::MouseButton(0, true, at);
        _release = at;
    }

    // A numbered item of the lowest row, or none.
    std::optional<Vec3> LowestItem() {
        BricksBreaker::ItemsGenerator* generator = _generator.Get();
        if (!generator) return std::nullopt;
        std::vector<Vec3> lowest;
        float lowestZ = std::numeric_limits<float>::max();
        for (const BricksBreaker::Item* item : generator->GetActiveItemsList()) {
            if (!dynamic_cast<const BricksBreaker::Cube*>(item)) continue;
            const Vec3 p = item->GetTransform().Position();
            // An item more than 0.25 lower starts a new row, and those within 0.25 of its depth
            // join it. Depths 3.0, 1.0, 1.1 drop the first and keep the other two.
            if (p.z < lowestZ - 0.25f) {
                lowest.clear();
                lowestZ = p.z;
            }
            if (p.z < lowestZ + 0.25f) lowest.push_back(p);
        }
        if (lowest.empty()) return std::nullopt;
        return lowest[_random.Below(static_cast<uint32_t>(lowest.size()))];
    }

    void Aim(engine::World& world, Vec3 ball) {
        const engine::Camera* camera = engine::Camera::Main();
        const engine::EventSystem* events = engine::EventSystem::Current();
        if (!camera || !events) return;
        const std::optional<Vec3> item = LowestItem();
        // With no numbered item to aim at, shoot straight ahead of the ball, at half the line's
        // depth.
        Vec3 aim = item ? *item : Vec3(ball.x, 0, kLineDepth / 2);
        aim.x += _random.Range(-kSpread, kSpread);
        aim.y = 0;
        const Vec3 screen = camera->WorldToScreenPoint(aim);
        Vec2 at{screen.x, screen.y};
        // Only a press on the touch panel aims; a point under a label's backing would not.
        if (screen.z <= 0 || events->Raycast(at) != TouchPanel(world)) return;
        engine::Input::MouseButton(0, true, at);
        // Moves one pixel in each direction on the next call, so the press, the move and the
        // release arrive as separate events.
        _drag = at + Vec2(1, 1);
    }

    static engine::SceneObject* TouchPanel(engine::World& world) {
        const auto* input = world.FindComponent<TouchInput>();
        return input ? input->TouchPanel() : nullptr;
    }

    void RecallIfStuck(engine::World& world, UI::BricksBreaker::UIManager& ui) {
        UI::BricksBreaker::UIViewerGame* game = ui.ViewerGame();
        if (!game || !game->IsButtonBackToFinishShown() || !_flightStart) return;
        if (world.GetTime().time - *_flightStart < kRecallAfterSeconds) return;
        if (engine::Button* recall = game->BackToFinishButton()) Tap(Center(recall->Owner()));
        // Cleared whether or not the button was there: the next frame in flight starts a new
        // 25-second wait, which keeps the bot from tapping recall over and over.
        _flightStart.reset();
    }

    engine::RandomStream _random;
    engine::Ref<BricksBreaker::BallsSpawner> _spawner;
    engine::Ref<UI::BricksBreaker::UIManager> _ui;
    engine::Ref<BricksBreaker::ItemsGenerator> _generator;
    engine::Ref<engine::Button> _restart;
    // At most one of the two is set between calls: Aim sets the drag, which turns into the
    // release, and Tap sets the release directly.
    std::optional<Vec2> _drag, _release;
    std::optional<double> _flightStart;
    int _calm = 0;
};

}  // namespace

std::function<void(engine::World&)> MakeBricksBot(uint64_t seed) {
    // Shared ownership lets copies of the returned function drive one and the same bot, with one
    // random stream and one pending gesture.
    auto bot = std::make_shared<Bot>(seed);
    return [bot](engine::World& world) { bot->Frame(world); };
}

}  // namespace scenes::bricks
