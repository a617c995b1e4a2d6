/*
 * Relays play, colour and state calls to a particle burst looked up under the owner at creation;
 * without a burst, IsPlaying() is false.
 */
#include "game/bricks/fx/VFXPlayer.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleBurst.h"

namespace BricksBreaker {

void VFXPlayer::OnCreated() {
    _vfx = Owner().GetComponentInChildren<engine::ParticleBurst>(true);
}

void VFXPlayer::Play() {
    if (!Owner().ActiveInHierarchy()) Owner().SetActive(true);
    if (_vfx) _vfx->Play();
}

void VFXPlayer::SetMaterial(const engine::Material& material) {
    if (_vfx) _vfx->SetColor(material.color);
}

bool VFXPlayer::IsPlaying() const {
    return _vfx && _vfx->IsPlaying();
}

void VFXPlayer::OnFrame() {
    // Not only after a burst: an object activated while nothing plays is switched off here too.
    if (_autoDisableObject && !IsPlaying()) Owner().SetActive(false);
}

}  // namespace BricksBreaker
