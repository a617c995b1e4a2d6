/*
 * Subscribes to the skin change event until the component is destroyed and, on each change,
 * enables the current skin's renderer and disables the others.
 */
#include "game/merge/SkinViewChanger.h"

#include "engine/render/MeshRenderer.h"
#include "game/merge/SkinLooks.h"
#include "game/merge/SkinManager.h"

SkinViewChanger::SkinViewChanger(std::vector<engine::MeshRenderer*> skinRenderers) {
    for (auto* r : skinRenderers) _skinRenderers.emplace_back(r);
}

void SkinViewChanger::OnCreated() {
    _skinChanged = SkinManager::SkinChangedEvent.Subscribe([this] { Apply(); });
    // The current skin is applied at once, without waiting for a change.
    Apply();
}

void SkinViewChanger::OnDestroyed() {
    _skinChanged.Reset();
}

void SkinViewChanger::Apply() {
    ShowCurrentSkinLook(_skinRenderers, [](engine::MeshRenderer& r, bool on) { r.SetEnabled(on); });
}
