/*
 * Plays one explosion from start to return: PlayFX starts a routine that sets the particle counts,
 * plays the bursts, waits until none is playing and then gives the object up.
 */
#include "game/merge/fx/FXExplosion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScenePool.h"
#include "engine/render/ParticleBurst.h"

namespace {
int CountAt(int full, bool low) {
    if (!low || full <= 0) return full;
    // At low quality 10 particles become 4, while 1 would round to 0 and is raised to 1 so the
    // burst still shows.
    return std::max(1, static_cast<int>(std::lround(full * FXExplosion::kLowQualityShare)));
}
}  // namespace

void FXExplosion::OnCreated() {
    _fX = GetComponent<engine::ParticleBurst>();
    // The full count is kept apart because Play overwrites the one in the settings; scaling that
    // one again would shrink a reused explosion at each low-quality play.
    _count = _fX ? _fX->GetSettings().count : 0;
}

void FXExplosion::SetBlastBursts(std::vector<engine::ParticleBurst*> bursts) {
    _blastParts.clear();
    for (engine::ParticleBurst* burst : bursts)
        if (burst) _blastParts.push_back({burst, burst->GetSettings().count});
}

void FXExplosion::SetMaterialColor(engine::Color color) {
    if (_fX) _fX->SetColor(color);
}

void FXExplosion::PlayFX() {
    StartRoutine(Play());
}

bool FXExplosion::AnyPlaying() const {
    if (_fX && _fX->IsPlaying()) return true;
    return std::any_of(_blastParts.begin(), _blastParts.end(),
                       [](const Part& p) { return p.burst->IsPlaying(); });
}

engine::Routine FXExplosion::Play() {
    const bool low = engine::Application::QualityLevel() <= 0;
    if (_fX) {
        _fX->MutableSettings().count = CountAt(_count, low);
        _fX->Play();
    }
    if (_blast)
        for (const Part& part : _blastParts) {
            part.burst->MutableSettings().count = CountAt(part.count, low);
            part.burst->Play();
        }
    co_await engine::WaitWhile{[this] { return AnyPlaying(); }};
    Finish();
}

void FXExplosion::Finish() {
    // The object is only switched off when its pool is gone or does not list it as handed out.
    if (auto pool = _pool.lock(); pool && pool->IsHandedOut(Owner())) {
        pool->Return(Owner());
        return;
    }
    Owner().SetActive(false);
}
