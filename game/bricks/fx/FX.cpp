/*
 * Turns the static events of cubes, pick-up balls and bombs into sound, vibration and particle
 * bursts. The two burst pools are created in OnCreated, while the subscriptions last only from
 * activation to deactivation. Destructions and blasts each draw a burst from their own pool. Hits
 * use no particles but are throttled by _collisionPlayingCount, which OnDamaged raises and a
 * routine lowers again.
 */
#include "game/bricks/fx/FX.h"

#include "engine/audio/scene/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Vibration.h"
#include "game/bricks/fx/VFXPlayer.h"
#include "game/bricks/item/Bomb.h"
#include "game/bricks/item/Cube.h"
#include "game/bricks/item/PickupableBall.h"

namespace BricksBreaker {

FX::FX(Def def) : _def(std::move(def)) {}
FX::~FX() = default;

void FX::OnCreated() {
    _audioSource = GetComponent<engine::AudioSource>();
    engine::Vibration::Init();
    _poolVFX = std::make_unique<PoolBase<VFXPlayer>>(_def.destroyVFX, kPoolSize, GetTransform());
    _poolBombExplosionVFX =
        std::make_unique<PoolBase<VFXPlayer>>(_def.bombExplosionVFX, kPoolSize, GetTransform());
}

void FX::OnBecameActive() {
    // Countdowns of an earlier activation died with it; they must not keep hits muted.
    _collisionPlayingCount = 0;
    _damaged = Cube::DamagedEvent.Subscribe([this](int) { OnDamaged(); });
    _destroyed = Cube::DestroyedEvent.Subscribe(
        [this](engine::Vec3 p, const engine::Material& m) { OnDestroyed(p, m); });
    _pickedUp = PickupableBall::PickedUpBallEvent.Subscribe([this] { OnPickedUp(); });
    _bombExploded =
        Bomb::BombExplodedEvent.Subscribe([this](engine::Vec3 p) { OnBombExploded(p); });
}

void FX::OnBecameInactive() {
    _damaged.Reset();
    _destroyed.Reset();
    _pickedUp.Reset();
    _bombExploded.Reset();
}

void FX::PlayClip(const engine::AudioClipPtr& clip) {
    if (clip && _audioSource) _audioSource->PlayOneShot(clip);
}

// Gives back one hit-sound slot once the given time has passed; OnDamaged starts one such routine
// for each slot it takes.
engine::Routine FX::CountHitSound(float seconds) {
    co_await engine::WaitSeconds{seconds};
    --_collisionPlayingCount;
}

void FX::OnDamaged() {
    // A hit beyond the limit is dropped whole, vibration included. With a 0.2 s clip, hits at 0
    // and 0.05 s play, one at 0.1 s is ignored, and a slot frees up at about 0.2 s.
    if (_collisionPlayingCount >= kMaxHitSounds) return;
    ++_collisionPlayingCount;
    // Without a clip the wait is zero seconds, so the slot is still released and the count stays
    // balanced.
    StartRoutine(CountHitSound(_def.collisionClip ? _def.collisionClip->Length() : 0.0f));
    PlayClip(_def.collisionClip);
    engine::Vibration::Vibrate(kHitVibrationMs);
}

// Places the burst at the item's x and z but at a fixed height. If the pool yields nothing, only
// the particles are skipped; the caller's vibration and clip still happen.
void FX::PlayBurst(PoolBase<VFXPlayer>& pool, engine::Vec3 position,
                   const engine::Material* material) {
    VFXPlayer* burst = pool.Spawn({position.x, kBurstHeight, position.z}, true);
    if (!burst) return;
    if (material) burst->SetMaterial(*material);
    burst->Play();
}

void FX::OnDestroyed(engine::Vec3 position, const engine::Material& material) {
    engine::Vibration::Vibrate(kDestroyVibrationMs);
    PlayBurst(*_poolVFX, position, &material);
    PlayClip(_def.destroyClip);
}

void FX::OnPickedUp() {
    engine::Vibration::Vibrate(kPickUpVibrationMs);
    PlayClip(_def.pickUpClip);
}

void FX::OnBombExploded(engine::Vec3 position) {
    engine::Vibration::Vibrate(kBombVibrationMs);
    PlayBurst(*_poolBombExplosionVFX, position, nullptr);
    PlayClip(_def.bombExplosionClip);
}

}  // namespace BricksBreaker
