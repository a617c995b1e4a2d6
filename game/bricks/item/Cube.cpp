/*
 * Runs a numbered item from activation to its return. While active it listens for bomb explosions;
 * Init sets the health, and TakeDamage lowers it until the last blow deactivates the item, which
 * drops the subscription and restores the body. The body, renderer and label may each be null, and
 * only their own part of the work is then skipped.
 */
#include "game/bricks/item/Cube.h"

#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/scene/TransformTweens.h"
#include "game/bricks/item/Bomb.h"

namespace BricksBreaker {

Cube::Cube(ItemType type, const View& view)
    : Item(type),
      _numberText(view.numberText),
      _viewTransform(view.body),
      _viewRenderer(view.renderer) {}

void Cube::OnBecameActive() {
    _bombExploded = Bomb::BombExplodedEvent.Subscribe([this](engine::Vec3) { JumpOnBlast(); });
}

void Cube::OnBecameInactive() {
    OnDeactivated();
}

void Cube::OnDeactivated() {
    // Done before the null check, so an item without a body unsubscribes too.
    _bombExploded.Reset();
    if (!_viewTransform) return;
    // Tweens stop before the transform is restored; one still running could move or scale it
    // again.
    engine::tweens::KillAll(_viewTransform->Owner());
    _viewTransform->SetLocalPosition({0, 0, 0});
    _viewTransform->SetLocalScale({1, 1, 1});
}

void Cube::Init(int health) {
    _health = health;
    if (_numberText) _numberText->SetText(engine::FormatInt(health));
}

void Cube::TakeDamage(int damage) {
    // A second collider of the same body, or a blast after the last blow, finds it gone.
    if (!Owner().ActiveInHierarchy()) return;
    int score = 0;
    // A blow equal to the health destroys. With health 10, a blow of 4 leaves 6 and scores 4; a
    // blast of 500 then scores only the remaining 6.
    if (_health > damage) {
        _health -= damage;
        if (_numberText) _numberText->SetText(engine::FormatInt(_health));
        Pulse();
        DamagedEvent.Raise(damage);
        score = damage;
    } else {
        score = _health;
        _health = 0;
        // Raised while the item is still active, before SetActive() triggers the clean-up of its
        // body.
        DestroyedEvent.Raise(GetTransform().Position(), ViewMaterial());
        Owner().SetActive(false);
    }
    AddingScoreEvent.Raise(score);
}

engine::Material Cube::ViewMaterial() const {
    return _viewRenderer ? _viewRenderer->GetMaterial() : engine::Material{};
}

void Cube::Pulse() {
    if (!_viewTransform) return;
    // A new blow restarts the pulse from full size, so quick hits never leave it shrunk.
    _pulse.Kill();
    _viewTransform->SetLocalScale({1, 1, 1});
    // The two yoyo loops are one shrink to 0.8 and one return to full size, 0.2 s in all.
    _pulse = engine::tweens::Scale(_viewTransform->Owner(), kPulseScale, kPulseSeconds)
                 .SetLoops(2, engine::LoopType::Yoyo);
}

void Cube::JumpOnBlast() {
    if (!_viewTransform) return;
    _jump.Kill();
    // Back to rest first, or a second blast would start the new jump from mid-air.
    _viewTransform->SetLocalPosition({0, 0, 0});
    _jump = engine::tweens::LocalJump(
                _viewTransform->Owner(),
                {.end = {0, 0, 0}, .power = kJumpPower, .jumps = 1, .duration = kJumpSeconds})
                .SetEase(engine::Ease::OutElastic);
}

}  // namespace BricksBreaker
