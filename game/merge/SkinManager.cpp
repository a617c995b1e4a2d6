/*
 * Keeps the index of the current skin within the list and saves it through Prefs. OnCreated
 * restores the index, and NextSkin goes through ChangeSkin, which stores, announces and logs each
 * accepted change.
 */
#include "game/merge/SkinManager.h"

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/analytics/Analytics.h"

SkinManager::SkinManager(std::vector<std::shared_ptr<const ::Skin>> skins)
    : _skins(std::move(skins)) {
    // Nulls go first, so a list of only nulls also gets the bare skin, and Skin() can dereference
    // without a check.
    std::erase(_skins, nullptr);
    if (_skins.empty()) {
        engine::Log::Error("SkinManager: no skins given, using a bare one");
        _skins.push_back(std::make_shared<const ::Skin>(SkinDef{.label = "Bare"}));
    }
}

void SkinManager::OnCreated() {
    if (!_instance)
        _instance = this;
    else
        GetWorld().Destroy(Owner());

    // The stored value is outside input: anything outside the list falls back to 0.
    _skinIndex = engine::Prefs::GetInt(kSkinIndexKey, kDefaultSkinIndex);
    if (_skinIndex < 0 || _skinIndex >= SkinCount()) _skinIndex = 0;
}

void SkinManager::NextSkin() {
    ChangeSkin(_skinIndex + 1 < SkinCount() ? _skinIndex + 1 : 0);
}

void SkinManager::ChangeSkin(int index) {
    if (index < 0 || index >= SkinCount()) {
        engine::Log::Warning("SkinManager: no skin " + engine::FormatInt(index) + ", kept skin " +
                             engine::FormatInt(_skinIndex));
        return;
    }
    // Set before the event is raised, because listeners read the new index through SkinIndex().
    _skinIndex = index;
    engine::Prefs::SetInt(kSkinIndexKey, index);
    SkinChangedEvent.Raise();
    Analytics::LogEvent("skin_" + engine::FormatInt(index));
}
