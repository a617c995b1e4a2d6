/*
 * Drives a block's look, its jump and landing animations, and its merging. The look is painted by
 * SetBlockValue when a value is given and repainted by ApplySkin from the stored state when the
 * skin changes or the block becomes active. A merge starts in OnContact, which flags both items,
 * and runs in MergeRoutine, which glides them together, returns both to the pool and raises
 * BlocksCollidedEvent. If this block goes inactive before that, OnBecameInactive calls
 * AbandonMerge, which frees the partner. The merging flags on both items keep either from joining
 * a second merge.
 */
#include "game/merge/Block.h"

#include <algorithm>

#include "engine/audio/scene/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/scene/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/scene/TransformTweens.h"
#include "engine/tween/scene/TweenSystem.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "game/merge/SkinManager.h"
#include "game/merge/UniqueBlock.h"

namespace {

// The jump's push is a force (N) spread over one physics step, so a block of the board's
// mass pops a few units high; taken as a whole impulse it would leave the board at
// hundreds of units per second.
constexpr engine::ForceMode kJumpForceMode = engine::ForceMode::Force;
// Multiplies the drawn direction: a draw of (2, 7, 1) becomes a push of (200, 700, 100).
constexpr float kJumpForceScale = 100.0f;

}  // namespace

Block::Block(Settings settings, Look look)
    : _stackText(std::move(look.stackText)),
      _skinRenderers(std::move(look.skinRenderers)),
      _damageColor(settings.damageColor),
      _setBlockOnField(std::move(settings.setBlockOnField)),
      _view(look.view) {}

void Block::OnCreated() {
    Item::OnCreated();
    _impactAudioSource = GetComponent<engine::AudioSource>();
    // The handler captures `this`, so OnDestroyed resets the subscription.
    _skinChanged = SkinManager::SkinChangedEvent.Subscribe([this] { ApplySkin(); });
    ApplySkin();
    // Built now rather than at the first frame: a fresh clone may be asked to jump first.
    BuildCreateBlockSequence();
}

// Reads the merge time ahead of the first merge; it then stays fixed for this block's life.
void Block::OnFirstRun() {
    MergeBlocksTime();
}

// A finished merge leaves the flag set and the colour faded to _damageColor. Both are put right
// here, or a reused block would refuse every merge.
void Block::OnBecameActive() {
    _isMergingNow = false;
    ApplySkin();
}

void Block::OnBecameInactive() {
    Item::OnBecameInactive();
    _createBlockSequence.Pause();
    // A landing cut short must not leave the next use floating or squashed.
    if (auto* body = Rigidbody()) body->SetKinematic(false);
    if (_view) _view->SetLocalScale(engine::Vec3(1));
    // Does something only when a merge is still running: a completed one has already cleared
    // _mergePartner.
    AbandonMerge();
}

void Block::OnDestroyed() {
    _skinChanged.Reset();
    _createBlockSequence.Kill();
}

float Block::MergeBlocksTime() {
    if (!_mergeBlocksTime)
        _mergeBlocksTime = static_cast<float>(RemoteConfigVariables::MergeBlocksTime());
    return *_mergeBlocksTime;
}

// Prepares the growth that Jump plays: 0.4 s to full size, then 0.4 s up to 1.1 and 0.4 s back,
// 1.2 s in all. It is left paused, and auto-kill is off so that the same sequence can be restarted
// for each jump. The link to the owner's life matters because the getter and setter hold a
// reference to its transform.
void Block::BuildCreateBlockSequence() {
    auto& tweens = engine::Tweens();
    engine::Transform& t = GetTransform();
    auto get = [&t] { return t.LocalScale(); };
    auto set = [&t](engine::Vec3 v) { t.SetLocalScale(v); };
    // Not tagged with the object: going inactive pauses it instead of killing it.
    _createBlockSequence = tweens.CreateSequence();
    _createBlockSequence
        .Append(tweens.Scale(get, set, 1.0f, kGrowTime).SetEase(engine::Ease::Linear))
        .Append(tweens.Scale(get, set, kPulseScale, kGrowTime)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(2, engine::LoopType::Yoyo))
        .SetAutoKill(false)
        .SetLink(Owner().LifeToken())
        .Pause();
}

engine::Color Block::GetColor() const {
    return _renderer ? _renderer->GetMaterial().color : engine::Color{};
}

void Block::SetColor(engine::Color color) {
    if (_renderer) _renderer->SetColor(color);
}

// Hides every look, then shows the one for the current skin. With two renderers and skin 2, the
// first is used; a negative skin index becomes a huge size_t and ends there too.
void Block::ApplySkin() {
    for (auto* r : _skinRenderers)
        if (r) r->SetEnabled(false);
    const SkinManager* manager = SkinManager::Instance();
    const auto skin = static_cast<size_t>(manager ? manager->SkinIndex() : 0);
    // A template with fewer looks than skins keeps its first look.
    _renderer = skin < _skinRenderers.size() ? _skinRenderers[skin]
                : _skinRenderers.empty()     ? nullptr
                                             : _skinRenderers.front();
    // Clones made under another skin carry that skin's label colour: the numbers follow too.
    if (manager) SetLabelColor(manager->Skin().LabelColorOf(_index));
    // Checked after the labels, so a block without renderers still gets its label colour.
    if (!_renderer) return;
    // Without a manager the renderer keeps the colour it has and is only switched on.
    if (manager)
        SetColor(_isEmptyBlock ? manager->Skin().EmptyBlockColor()
                               : manager->Skin().ColorOf(_index));
    _renderer->SetEnabled(true);
}

void Block::SetLabelColor(engine::Color color) {
    for (auto* label : _stackText)
        if (label) label->SetColor(color);
}

void Block::SetBlockValue(int index) {
    if (index < 0 || index >= kNumbersCount) {
        const int clamped = std::clamp(index, 0, kNumbersCount - 1);
        engine::Log::Warning("Block: value index " + engine::FormatInt(index) +
                             " is outside the table, using " + engine::FormatInt(clamped));
        index = clamped;
    }
    // Clearing the flag lets a block that was empty before carry a number and merge again.
    _isEmptyBlock = false;
    _index = index;
    if (const SkinManager* manager = SkinManager::Instance()) {
        SetColor(manager->Skin().ColorOf(index));
        SetLabelColor(manager->Skin().LabelColorOf(index));
    }
    // The label shows the table's number for the index, not the index itself. It is written even
    // when there is no skin manager to give colours.
    const std::string text = engine::FormatInt(Skin::Numbers()[static_cast<size_t>(index)]);
    for (auto* label : _stackText)
        if (label) label->SetText(text);
}

// Leaves _index at its earlier value, so code that compares indices must check _isEmptyBlock as
// well, as OnContact does.
void Block::SetBlockValue() {
    _isEmptyBlock = true;
    if (const SkinManager* manager = SkinManager::Instance())
        SetColor(manager->Skin().EmptyBlockColor());
    for (auto* label : _stackText)
        if (label) label->SetText("");
}

// The upward and forward parts are always positive, while the sideways push and the spin can go
// either way.
void Block::Jump() {
    const int x = engine::Random::Range(-3, 3);
    const int y = engine::Random::Range(6, 8);
    const int z = engine::Random::Range(1, 3);
    const float ax = engine::Random::Range(-50.0f, 50.0f);
    const float ay = engine::Random::Range(-50.0f, 50.0f);
    const float az = engine::Random::Range(-50.0f, 50.0f);
    if (auto* body = Rigidbody()) {
        body->AddForce(kJumpForceScale * engine::Vec3(float(x), float(y), float(z)),
                       kJumpForceMode);
        body->AddTorque(engine::Vec3(ax, ay, az), kJumpForceMode);
    }
    // Set to zero at once, so the block is not seen at full size before the sequence starts to
    // grow it.
    GetTransform().SetLocalScale(engine::Vec3(0));
    _createBlockSequence.Restart();
}

// Plays a 0.3 s fall, the landing sound, a 0.2 s squash if there is a view, and a 0.2 s hop of
// 0.25 units. The body is kinematic throughout so that physics does not pull against the tweens,
// and OnComplete hands it back.
void Block::SetToFieldFromTemplate(float finishPositionY) {
    if (auto* body = Rigidbody()) body->SetKinematic(true);
    auto& tweens = engine::Tweens();
    engine::Sequence drop = tweens.CreateSequence();
    drop.Append(engine::tweens::MoveY(Owner(), finishPositionY, kLayoutDropTime)
                    .SetEase(engine::Ease::Linear));
    drop.AppendCallback([this] {
        if (!_impactAudioSource) return;
        _impactAudioSource->SetVolume(1);
        if (_setBlockOnField) _impactAudioSource->PlayOneShot(_setBlockOnField);
    });
    if (_view)
        drop.Append(engine::tweens::Scale(_view->Owner(), engine::Vec3(1.2f, 0.65f, 1.2f), 0.1f)
                        .SetEase(engine::Ease::Linear)
                        .SetLoops(2, engine::LoopType::Yoyo));
    drop.Append(engine::tweens::MoveY(Owner(), finishPositionY + 0.25f, 0.1f)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(2, engine::LoopType::Yoyo));
    drop.OnComplete([this] {
        if (auto* body = Rigidbody()) body->SetKinematic(false);
    });
    engine::tweens::Bind(drop, Owner());
}

BlockData Block::GetBlockData() const {
    return BlockData(GetTransform().Position(), GetTransform().Rotation(), _index, _isEmptyBlock,
                     IsOnTheStart());
}

void Block::OnContact(const engine::ContactInfo& contact) {
    if (!contact.other) return;
    engine::SceneObject& other = *contact.other;
    // Of a touching pair only the object with the lower instance number acts.
    if (Block* block = other.GetComponent<Block>()) {
        // Both flags are tested and set within one call. If a block touches two equals at once, it
        // takes the first, and the second finds the flag set and stays on the board.
        if (Owner().InstanceId() < other.InstanceId() && block->_index == _index &&
            !_isEmptyBlock && !block->_isEmptyBlock && !_isMergingNow && !block->_isMergingNow) {
            _isMergingNow = true;
            block->_isMergingNow = true;
            StartMerge(*block);
        }
    }
    // With a wildcard the block always acts.
    if (UniqueBlock* wildcard = other.GetComponent<UniqueBlock>()) {
        // No value is compared here: a wildcard merges with a block of any number, but not with an
        // empty one.
        if (!_isEmptyBlock && !_isMergingNow && !wildcard->IsMergingNow) {
            _isMergingNow = true;
            wildcard->IsMergingNow = true;
            StartMerge(*wildcard);
        }
    }
}

// The partner is stored before the routine starts, so AbandonMerge can find it however early the
// merge is cut short.
void Block::StartMerge(Item& partner) {
    _mergePartner = ItemRef<>(&partner);
    StartRoutine(MergeRoutine(ItemRef<>(&partner)), &_mergeJob);
}

// Holds the partner through an ItemRef, since it may be gone after the wait. The midpoint is fixed
// at the start: items at x 1 and x 3 meet at x 2, and that point is also what the event reports.
engine::Routine Block::MergeRoutine(ItemRef<> partnerRef) {
    Item* partner = partnerRef.Get();
    if (!partner) co_return;
    const float t = MergeBlocksTime();
    const engine::Vec3 midpoint =
        (GetTransform().Position() + partner->GetTransform().Position()) * 0.5f;

    engine::tweens::Move(Owner(), midpoint, t);
    // The partner's tweens are kept as handles because they run on another object, which can stay
    // active when this block leaves; AbandonMerge stops them by hand.
    _partnerGlide = engine::tweens::Move(partner->Owner(), midpoint, t);
    auto& tweens = engine::Tweens();
    engine::Tween fade = tweens.Fade([this] { return GetColor(); },
                                     [this](engine::Color c) { SetColor(c); }, _damageColor, t);
    engine::tweens::Bind(fade, Owner());
    // Only a Block partner fades; a wildcard just glides.
    if (auto* block = dynamic_cast<Block*>(partner)) {
        _partnerFade =
            tweens.Fade([block] { return block->GetColor(); },
                        [block](engine::Color c) { block->SetColor(c); }, _damageColor, t);
        engine::tweens::Bind(_partnerFade, partner->Owner());
    }

    co_await engine::WaitSeconds{t};

    // Cleared before the block goes back to the pool, so that an AbandonMerge run on the way finds
    // no partner to release.
    _mergePartner.Reset();
    _mergeJob.Clear();
    // The partner may have left the board meanwhile (dynamite, the clear zone): then
    // there is no merge, and this block goes on as it was.
    partner = partnerRef.Active();
    if (!partner) {
        _isMergingNow = false;
        // Takes back the fade to _damageColor.
        ApplySkin();
        co_return;
    }
    // Copied before the return to the pool, because the block may be reused with another value.
    // The event comes last, so its handlers find both items already off the board.
    const int index = _index;
    partner->ReturnToPool();
    ReturnToPool();
    BlocksCollidedEvent.Raise(index, midpoint);
}

// Ends a merge whose owner went inactive, leaving the partner free to merge with others. It does
// nothing when no merge is running.
void Block::AbandonMerge() {
    Item* partner = _mergePartner.Get();
    _mergePartner.Reset();
    _mergeJob.Clear();
    if (!partner) return;
    // Killed before ApplySkin, or the fade would go on painting over the restored colour.
    _partnerGlide.Kill();
    _partnerFade.Kill();
    if (auto* block = dynamic_cast<Block*>(partner)) {
        block->_isMergingNow = false;
        block->ApplySkin();
    } else if (auto* wildcard = dynamic_cast<UniqueBlock*>(partner)) {
        wildcard->IsMergingNow = false;
    }
}
