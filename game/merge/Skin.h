#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

// Length of the value table: index 0 is 2, index 13 is 16384.
inline constexpr int kNumbersCount = 14;
// The highest index merging can create (8192); 13 is paid as a reward instead.
inline constexpr int kMaxMergeIndex = kNumbersCount - 2;

// What one skin is made of; filled from the skin data file and the template builders.
struct SkinDef {
    std::string label;
    std::shared_ptr<const engine::Template> blockTemplate;
    std::shared_ptr<const engine::Template> dynamiteTemplate;
    std::shared_ptr<const engine::Template> uniqueBlockTemplate;
    std::shared_ptr<const engine::Template> explosionTemplate;
    std::vector<engine::Color> colors;  // colour of value index i is element i
    engine::Color emptyBlockColor{0.62f, 0.64f, 0.67f, 1};
    engine::Color labelColor{1, 1, 1, 1};                 // numbers and marks, where it reads well
    engine::Color altLabelColor{0.17f, 0.18f, 0.26f, 1};  // where the first one does not
    std::vector<engine::AudioClipPtr> destroyAudioClips;
    std::vector<engine::AudioClipPtr> impactAudioClips;
    std::vector<engine::AudioClipPtr> bombExplosionAudioClips;
    engine::AudioClipPtr pushAudioClip;
};

// One look of the merge game: the templates items are cloned from, a colour per value
// index, the board's sounds and the value table. Immutable once made.
class Skin {
public:
    explicit Skin(SkinDef def);

    // 2, 4, 8 ... 16384: Numbers[i] = 2 to the power i + 1, the same in every skin.
    static const std::array<int, kNumbersCount>& Numbers();

    const std::string& Label() const { return _label; }
    const std::vector<engine::Color>& Colors() const { return _colors; }
    engine::Color EmptyBlockColor() const { return _emptyBlockColor; }
    // Colors[index], or the empty-block colour when the table holds no entry for it.
    engine::Color ColorOf(int index) const;
    // The colour a number or mark is printed in on `face`: the skin's label colour, or its
    // alternative where that one would not stand out (see contrast::ReadableOn).
    engine::Color LabelColorOn(engine::Color face) const;
    // The colour of the number on a block of value `index`.
    engine::Color LabelColorOf(int index) const { return LabelColorOn(ColorOf(index)); }

    // A template without a builder makes bare objects; never null.
    const engine::Template& BlockTemplate() const { return *_blockTemplate; }
    const engine::Template& DynamiteTemplate() const { return *_dynamiteTemplate; }
    const engine::Template& UniqueBlockTemplate() const { return *_uniqueBlockTemplate; }
    const engine::Template& ExplosionTemplate() const { return *_explosionTemplate; }

    // One clip of the list, drawn uniformly on every read; null when the list is empty.
    engine::AudioClipPtr DestroyBlockClip() const;
    engine::AudioClipPtr ImpactBlockClip() const;
    engine::AudioClipPtr BombExplosionClip() const;
    const engine::AudioClipPtr& PushBlockClip() const { return _pushAudioClip; }

private:
    std::string _label;
    std::shared_ptr<const engine::Template> _blockTemplate;
    std::shared_ptr<const engine::Template> _dynamiteTemplate;
    std::shared_ptr<const engine::Template> _uniqueBlockTemplate;
    std::shared_ptr<const engine::Template> _explosionTemplate;
    std::vector<engine::Color> _colors;
    engine::Color _emptyBlockColor;
    engine::Color _labelColor;
    engine::Color _altLabelColor;
    std::vector<engine::AudioClipPtr> _destroyAudioClips;
    std::vector<engine::AudioClipPtr> _impactAudioClips;
    std::vector<engine::AudioClipPtr> _bombExplosionAudioClips;
    engine::AudioClipPtr _pushAudioClip;
};
