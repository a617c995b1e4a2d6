#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/merge/Skin.h"

// Holds the skins and the current one, keeps its index across launches ("skin_index" in
// the key-value store) and tells the scene when it changes. One active at a time.
class SkinManager : public engine::Component {
public:
    static constexpr std::string_view kSkinIndexKey = "skin_index";
    static constexpr int kDefaultSkinIndex = 2;

    // An empty list gets one bare skin (logged), so Skin() always answers.
    explicit SkinManager(std::vector<std::shared_ptr<const ::Skin>> skins);

    // The active manager; null when none lives.
    static SkinManager* Instance() { return _instance.Get(); }
    // Raised after the skin changed.
    static inline engine::Event<> SkinChangedEvent;

    int SkinIndex() const { return _skinIndex; }
    int SkinCount() const { return static_cast<int>(_skins.size()); }
    const ::Skin& Skin() const { return *_skins[static_cast<size_t>(_skinIndex)]; }
    const std::shared_ptr<const ::Skin>& SkinAt(int index) const {
        return _skins[static_cast<size_t>(index)];
    }

    // The next skin, wrapping from the last to the first.
    void NextSkin();
    // Makes `index` current, stores it, announces it and reports it; an index outside the
    // list is refused (logged).
    void ChangeSkin(int index);

protected:
    void OnCreated() override;

private:
    std::vector<std::shared_ptr<const ::Skin>> _skins;
    int _skinIndex = 0;
    static inline engine::Ref<SkinManager> _instance;
};
