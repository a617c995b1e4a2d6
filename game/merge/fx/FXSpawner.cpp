/*
 * Turns merge and dynamite events into explosions. While the component is active, both
 * subscriptions lead to PlayExplosion, which takes a clone of the current skin's template from the
 * pool, sets its colour and blast mode, plays the sound and starts the effect. The clone returns
 * itself to the pool when its particles end.
 */
#include "game/merge/fx/FXSpawner.h"

#include <algorithm>

#include "engine/audio/scene/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScenePool.h"
#include "engine/render/Camera.h"
#include "engine/services/Vibration.h"
#include "game/merge/Block.h"
#include "game/merge/Dynamite.h"
#include "game/merge/SkinManager.h"
#include "game/merge/fx/CameraShake.h"
#include "game/merge/fx/FXExplosion.h"
#include "game/merge/progress/Combo.h"

void FXSpawner::OnCreated() {
    _audioSource = GetComponent<engine::AudioSource>();
    _pool = std::make_shared<engine::ScenePool>(GetWorld());
}

void FXSpawner::OnBecameActive() {
    _merged = Block::BlocksCollidedEvent.Subscribe([this](int index, engine::Vec3 position) {
        PlayExplosion(index, {position.x, position.y, position.z + kMergeOffsetZ});
    });
    _blasted = Dynamite::DynamiteCollidedEvent.Subscribe(
        [this](engine::Vec3 position) { PlayExplosion(-1, position); });
}

void FXSpawner::OnBecameInactive() {
    // Dropped here because OnBecameActive subscribes anew; kept subscriptions would answer events
    // while the component is inactive.
    _merged.Reset();
    _blasted.Reset();
}

void FXSpawner::PlayExplosion(int index, engine::Vec3 point) {
    const SkinManager* skins = SkinManager::Instance();
    if (!skins) {
        engine::Log::Warning("FXSpawner: no skin manager, no explosion");
        return;
    }
    const ::Skin& skin = skins->Skin();
    engine::SceneObject& clone =
        _pool->Take(skin.ExplosionTemplate(), {point.x, point.y + kRiseY, point.z},
                    engine::QuatIdentity(), &GetTransform());
    FXExplosion* fx = clone.GetComponent<FXExplosion>();
    // Combo 4 gives pitch 1.2, and the upper limit of 3 is reached at combo 40.
    if (_audioSource)
        _audioSource->SetPitch(
            std::clamp(1.0f + kPitchPerCombo * float(Combo::CurrentCombo()), 1.0f, kMaxPitch));

    // The colour wanted is that of the value made, index + 1. With five colours, index 3 uses the
    // last one and index 4 has none left, so it counts as a blast. The same test keeps the lookup
    // below in range.
    const bool blast = index < 0 || index + 1 >= static_cast<int>(skin.Colors().size());
    if (fx) {
        fx->SetMaterialColor(blast ? skin.EmptyBlockColor()
                                   : skin.Colors()[static_cast<size_t>(index + 1)]);
        fx->SetBlast(blast);
    }
    // An empty clip list plays nothing.
    if (const engine::AudioClipPtr clip =
            blast ? skin.BombExplosionClip() : skin.DestroyBlockClip();
        clip && _audioSource)
        _audioSource->PlayOneShot(clip);
    if (fx) {
        // The pool must be known before the routine starts, since the routine ends by returning
        // the clone to it.
        fx->SetPool(_pool);
        fx->PlayFX();
    } else {
        engine::Log::Warning("FXSpawner: the skin's explosion template has no explosion effect");
        // With no effect component nothing would return this clone later, so it goes back at once.
        _pool->Return(clone);
    }
    engine::Vibration::VibratePop();
    // A blast shakes the view too (the shake follows the vibration switch).
    if (blast)
        if (engine::Camera* camera = engine::Camera::Main())
            if (auto* shake = camera->Owner().GetComponent<CameraShake>()) shake->Shake();
}
