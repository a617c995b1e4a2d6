#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/merge/SkinManager.h"

// Shows only the look of the current skin among `looks` (one per skin, in skin order);
// `show(look, on)` switches one. A list shorter than the skins shows nothing for the rest.
template <class T, class Show>
void ShowCurrentSkinLook(const std::vector<engine::Ref<T>>& looks, Show show) {
    for (const auto& look : looks)
        if (T* t = look.Get()) show(*t, false);
    const SkinManager* manager = SkinManager::Instance();
    if (!manager) return;
    const auto index = static_cast<size_t>(manager->SkinIndex());
    if (index < looks.size())
        if (T* t = looks[index].Get()) show(*t, true);
}
