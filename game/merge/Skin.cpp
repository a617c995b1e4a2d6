/*
 * Takes over the parts of a SkinDef and answers lookups with a fallback where a part is missing: a
 * bare template, the empty-block colour or a null clip. Callers can therefore use a sparsely
 * filled skin without checking it first.
 */
#include "game/merge/Skin.h"

#include "engine/core/Random.h"
#include "game/foundation/utils/Contrast.h"

namespace {

// The template getters dereference their pointers unchecked, so a null must be replaced here,
// before it is stored.
std::shared_ptr<const engine::Template> OrBare(std::shared_ptr<const engine::Template> templ,
                                               const char* name) {
    return templ ? std::move(templ)
                 : std::make_shared<const engine::Template>(engine::Template{name, {}});
}

engine::AudioClipPtr PickOne(const std::vector<engine::AudioClipPtr>& clips) {
    if (clips.empty()) return nullptr;
    // The upper bound is taken as exclusive: three clips give an index of 0, 1 or 2.
    return clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}

}  // namespace

Skin::Skin(SkinDef def)
    : _label(std::move(def.label)),
      _blockTemplate(OrBare(std::move(def.blockTemplate), "Block")),
      _dynamiteTemplate(OrBare(std::move(def.dynamiteTemplate), "Dynamite")),
      _uniqueBlockTemplate(OrBare(std::move(def.uniqueBlockTemplate), "UniqueBlock")),
      _explosionTemplate(OrBare(std::move(def.explosionTemplate), "Explosion")),
      _colors(std::move(def.colors)),
      _emptyBlockColor(def.emptyBlockColor),
      _labelColor(def.labelColor),
      _altLabelColor(def.altLabelColor),
      _destroyAudioClips(std::move(def.destroyAudioClips)),
      _impactAudioClips(std::move(def.impactAudioClips)),
      _bombExplosionAudioClips(std::move(def.bombExplosionAudioClips)),
      _pushAudioClip(std::move(def.pushAudioClip)) {}

const std::array<int, kNumbersCount>& Skin::Numbers() {
    // The table is filled once, on the first call, and shared by all skins.
    static const std::array<int, kNumbersCount> numbers = [] {
        std::array<int, kNumbersCount> n{};
        // Shifting 2 left by i doubles it i times: i = 0 gives 2, i = 3 gives 16 and i = 13 gives
        // 16384.
        for (int i = 0; i < kNumbersCount; ++i) n[static_cast<size_t>(i)] = 2 << i;
        return n;
    }();
    return numbers;
}

engine::Color Skin::ColorOf(int index) const {
    // With five colours, indices 0 to 4 are found, while -1 and 5 get the empty-block colour. The
    // negative test must come before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(_colors.size())) return _emptyBlockColor;
    return _colors[static_cast<size_t>(index)];
}

engine::Color Skin::LabelColorOn(engine::Color face) const {
    return contrast::ReadableOn(face, _labelColor, _altLabelColor);
}

engine::AudioClipPtr Skin::DestroyBlockClip() const {
    return PickOne(_destroyAudioClips);
}
engine::AudioClipPtr Skin::ImpactBlockClip() const {
    return PickOne(_impactAudioClips);
}
engine::AudioClipPtr Skin::BombExplosionClip() const {
    return PickOne(_bombExplosionAudioClips);
}
