#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "game/bricks/fx/VFXPlayer.h"
#include "game/foundation/pool/PoolBase.h"

namespace engine {
class AudioSource;
struct Material;
}  // namespace engine

namespace BricksBreaker {

// Sound, particles and vibration for the items' events: a hit, a destruction, a pick-up
// and a bomb blast. Hit sounds overlap two at most.
class FX : public engine::Component {
public:
    struct Def {
        engine::AudioClipPtr collisionClip, destroyClip, pickUpClip, bombExplosionClip;
        engine::Template destroyVFX;        // burst of a destroyed item, in its colour
        engine::Template bombExplosionVFX;  // burst of a bomb
    };
    static constexpr int kPoolSize = 15;
    static constexpr int kMaxHitSounds = 2;
    static constexpr float kBurstHeight = 0.5f;  // units
    static constexpr int kHitVibrationMs = 2;
    static constexpr int kDestroyVibrationMs = 15;
    static constexpr int kPickUpVibrationMs = 5;
    static constexpr int kBombVibrationMs = 25;

    explicit FX(Def def);
    ~FX() override;

    int CollisionPlayingCount() const { return _collisionPlayingCount; }
    const PoolBase<VFXPlayer>& DestroyBursts() const { return *_poolVFX; }
    const PoolBase<VFXPlayer>& BombBursts() const { return *_poolBombExplosionVFX; }

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    void OnDamaged();
    void OnDestroyed(engine::Vec3 position, const engine::Material& material);
    void OnPickedUp();
    void OnBombExploded(engine::Vec3 position);
    void PlayBurst(PoolBase<VFXPlayer>& pool, engine::Vec3 position,
                   const engine::Material* material);
    void PlayClip(const engine::AudioClipPtr& clip);
    engine::Routine CountHitSound(float seconds);

    Def _def;
    engine::AudioSource* _audioSource = nullptr;
    std::unique_ptr<PoolBase<VFXPlayer>> _poolVFX;
    std::unique_ptr<PoolBase<VFXPlayer>> _poolBombExplosionVFX;
    int _collisionPlayingCount = 0;
    engine::Subscription _damaged, _destroyed, _pickedUp, _bombExploded;
};

}  // namespace BricksBreaker
