#include "game/merge/fx/FXExplosion.h"

#include "engine/core/SceneObject.h"
#include "engine/core/ScenePool.h"
#include "engine/render/ParticleBurst.h"

void FXExplosion::OnCreated() {
    _fX = GetComponent<engine::ParticleBurst>();
}

void FXExplosion::SetMaterialColor(engine::Color color) {
    if (_fX) _fX->SetColor(color);
}

void FXExplosion::PlayFX() {
    StartRoutine(Play());
}

engine::Routine FXExplosion::Play() {
    if (_fX) {
        _fX->Play();
        co_await engine::WaitWhile{[this] { return _fX->IsPlaying(); }};
    }
    Finish();
}

void FXExplosion::Finish() {
    if (auto pool = _pool.lock(); pool && pool->IsHandedOut(Owner())) {
        pool->Return(Owner());
        return;
    }
    Owner().SetActive(false);
}
