#pragma once
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "game/foundation/save/BlockData.h"
#include "game/merge/Item.h"

namespace engine {
class AudioSource;
class MeshRenderer;
class TextMesh;
class Transform;
}  // namespace engine

// A numbered or empty block. Two blocks of the same value that touch glide together,
// fade and leave the board; BlocksCollidedEvent then asks for the block of the next value.
class Block : public Item {
public:
    struct Settings {
        engine::Color damageColor{1, 1, 1, 1};  // what both blocks fade to while merging
        engine::AudioClipPtr setBlockOnField;   // a start-layout block lands
    };
    // The parts of the block's template the block drives.
    struct Look {
        std::vector<engine::MeshRenderer*> skinRenderers;  // one per skin, in skin order
        std::vector<engine::TextMesh*> stackText;          // the number labels on the faces
        engine::Transform* view = nullptr;                 // squashed on landing
    };
    Block(Settings settings, Look look);

    static constexpr float kGrowTime = 0.4f;  // s from nothing to full size after a merge
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kLayoutDropTime = 0.3f;  // s of a start-layout block's fall

    // Once per completed merge: the value index of the block that ran it and the
    // midpoint of the two items when it began.
    static inline engine::Event<int, engine::Vec3> BlocksCollidedEvent;

    int Index() const { return _index; }
    bool IsEmptyBlock() const { return _isEmptyBlock; }
    bool IsMergingNow() const { return _isMergingNow; }

    // A numbered block of that value index (outside the table: clamped, logged).
    void SetBlockValue(int index);
    // An empty block: no number, never merges.
    void SetBlockValue();
    // The pop of a freshly merged block: thrown up with a spin, growing from nothing.
    void Jump();
    // A start-layout block drops from where it is to `finishPositionY` and squashes.
    void SetToFieldFromTemplate(float finishPositionY);
    BlockData GetBlockData() const;

protected:
    void OnCreated() override;
    void OnFirstRun() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnDestroyed() override;
    void OnContact(const engine::ContactInfo& contact) override;

private:
    void ApplySkin();
    void SetColor(engine::Color color);
    void SetLabelColor(engine::Color color);
    engine::Color GetColor() const;
    float MergeBlocksTime();
    void StartMerge(Item& partner);
    engine::Routine MergeRoutine(ItemRef<> partner);
    void AbandonMerge();
    void BuildCreateBlockSequence();

    std::vector<engine::TextMesh*> _stackText;
    std::vector<engine::MeshRenderer*> _skinRenderers;
    engine::Color _damageColor;
    int _index = 0;
    bool _isEmptyBlock = false;
    engine::AudioClipPtr _setBlockOnField;
    engine::Transform* _view = nullptr;
    engine::MeshRenderer* _renderer = nullptr;
    engine::AudioSource* _impactAudioSource = nullptr;
    bool _isMergingNow = false;
    engine::Sequence _createBlockSequence;
    std::optional<float> _mergeBlocksTime;  // s, read once

    // The merge this block runs, so a cancelled one can free its partner.
    ItemRef<> _mergePartner;
    engine::Tween _partnerGlide;
    engine::Tween _partnerFade;
    engine::RoutineHandle _mergeJob;
    engine::Subscription _skinChanged;
};
