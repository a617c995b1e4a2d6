#include "game/merge/SkinViewChanger.h"

#include "engine/render/MeshRenderer.h"
#include "game/merge/SkinManager.h"

SkinViewChanger::SkinViewChanger(std::vector<engine::MeshRenderer*> skinRenderers) {
    for (auto* r : skinRenderers) _skinRenderers.emplace_back(r);
}

void SkinViewChanger::OnCreate() {
    _skinChanged = SkinManager::SkinChangedEvent.Subscribe([this] { Apply(); });
    Apply();
}

void SkinViewChanger::OnDestroy() { _skinChanged.Reset(); }

void SkinViewChanger::Apply() {
    for (auto& r : _skinRenderers)
        if (r) r->SetEnabled(false);
    const SkinManager* manager = SkinManager::Instance();
    if (!manager) return;
    // A list shorter than the skins simply shows nothing for the missing ones.
    const auto index = static_cast<size_t>(manager->SkinIndex());
    if (index < _skinRenderers.size())
        if (auto* r = _skinRenderers[index].Get()) r->SetEnabled(true);
}
