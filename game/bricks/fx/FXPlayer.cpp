/*
 * Plays one-off effects for scene objects. Play starts particles, sound and vibration and hides
 * the body at once; OnFrame then waits for the particles to end, switches the object off and
 * restores the body for its next use. CollisionFX only passes clips to its object's audio source.
 */
#include "game/bricks/fx/FXPlayer.h"

#include "engine/audio/scene/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/scene/Collider.h"
#include "engine/render/ParticleBurst.h"
#include "engine/services/Vibration.h"

namespace BricksBreaker {

FXPlayer::FXPlayer(const Def& def)
    : _vfx(def.vfx),
      _sfxClip(def.sfxClip),
      _vibroMS(def.vibroMS),
      _autoDisableObject(def.autoDisableObject),
      _view(def.view) {}

void FXPlayer::OnCreated() {
    _collider = GetComponent<engine::Collider>();
    _audioSource = GetComponent<engine::AudioSource>();
}

void FXPlayer::ShowBody(bool shown) {
    if (_collider) _collider->SetEnabled(shown);
    if (engine::SceneObject* view = _view.Get()) view->SetActive(shown);
}

void FXPlayer::Play() {
    if (engine::ParticleBurst* vfx = _vfx.Get()) vfx->Play();
    _vfxPlayed = true;
    if (_sfxClip && _audioSource) _audioSource->PlayOneShot(_sfxClip);
    if (_vibroMS > 0) engine::Vibration::Vibrate(_vibroMS);
    ShowBody(false);
}

void FXPlayer::OnFrame() {
    const engine::ParticleBurst* vfx = _vfx.Get();
    // Without particles there is nothing to wait for, so the object goes off on the first frame
    // update after Play.
    if (!_vfxPlayed || !_autoDisableObject || (vfx && vfx->IsPlaying())) return;
    _vfxPlayed = false;
    Owner().SetActive(false);
    // Restored only after the object is off, so the body does not reappear at the end of the
    // effect.
    ShowBody(true);
}

void CollisionFX::OnCreated() {
    _audioSource = GetComponent<engine::AudioSource>();
}

void CollisionFX::PlayClip(const engine::AudioClipPtr& clip) {
    if (clip && _audioSource) _audioSource->PlayOneShot(clip);
}

}  // namespace BricksBreaker
