/*
 * Runs the launch cycle of the board: an item waits at this object's position, input slides and
 * shoots it, and a timed routine brings the next one. OnFrame feeds ReadInput, whose paths end in
 * SlideToward or ShootCurrent; ShootCurrent starts the countdown, and its end calls
 * SetNewBlockAtStart. `_currentBlock` is the waiting item and `_previousBlock` the single one set
 * aside, which returns before a new block is drawn. Items are made through Take from a pool
 * created in OnCreated, so that must run before anything that makes items.
 */
#include "game/merge/Spawner.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/scene/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScenePool.h"
#include "engine/core/Time.h"
#include "engine/physics/scene/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "game/merge/Block.h"
#include "game/merge/Dynamite.h"
#include "game/merge/IGameProgress.h"
#include "game/merge/MergeLayers.h"
#include "game/merge/SkinManager.h"
#include "game/merge/UniqueBlock.h"

namespace {

bool Finite(engine::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(engine::Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// An item gliding into a merge is on its way off the board: it is not shot or set aside.
bool IsLeaving(const Item& item) {
    if (auto* block = dynamic_cast<const Block*>(&item)) return block->IsMergingNow();
    if (auto* wildcard = dynamic_cast<const UniqueBlock*>(&item)) return wildcard->IsMergingNow;
    return false;
}

// Null only when no manager lives; the methods that make items then give up before they take
// anything from the pool.
const ::Skin* CurrentSkin() {
    const SkinManager* manager = SkinManager::Instance();
    if (!manager) engine::Log::Error("Spawner: no skin manager, no item can be made");
    return manager ? &manager->Skin() : nullptr;
}

}  // namespace

Spawner::Spawner(const Settings& settings)
    : _spawnDelay(settings.spawnDelay),
      _turnSpeed(settings.turnSpeed),
      _keySlideSpeed(settings.keySlideSpeed),
      _offsetEdge(settings.offsetEdge),
      _maxIndexBlockForSpawn(settings.maxIndexBlockForSpawn),
      _isTouch(settings.isTouch) {}

void Spawner::OnCreated() {
    _mainCamera = engine::Camera::Main();
    _audioSource = GetComponent<engine::AudioSource>();
    _pool = std::make_shared<engine::ScenePool>(GetWorld());
}

void Spawner::SetGameProgress(engine::Component* progress) {
    _gameProgress = progress;
    if (progress && !dynamic_cast<IGameProgress*>(progress))
        engine::Log::Error("Spawner: the progress link does not keep the game's progress");
}

void Spawner::SetTouchPanel(engine::SceneObject* touchPanel) {
    _touchPanel = touchPanel;
}

void Spawner::SetStartBlockPlacementTemplates(std::vector<StartBlockPlacementTemplate> templates) {
    _startBlockPlacementTemplates = std::move(templates);
}

IGameProgress* Spawner::Progress() const {
    engine::Component* progress = _gameProgress.Get();
    return progress ? dynamic_cast<IGameProgress*>(progress) : nullptr;
}

namespace {
// Stands in a default record for a missing progress, so callers can read fields without a null
// check. It is static because a reference to it is returned.
const GameDataZentak& RecordOf(const IGameProgress* progress) {
    static const GameDataZentak fresh;
    return progress ? progress->ProgressData() : fresh;
}
}  // namespace

engine::Camera* Spawner::MainCamera() {
    if (!_mainCamera) _mainCamera = engine::Camera::Main();
    return _mainCamera.Get();
}

bool Spawner::IsCountingDown() const {
    return _countdownToShootJob && GetWorld().IsRoutineRunning(_countdownToShootJob);
}

bool Spawner::IsLayingOut() const {
    return _layoutJob && GetWorld().IsRoutineRunning(_layoutJob);
}

template <class T>
T* Spawner::Take(const engine::Template& templ, engine::Vec3 position, engine::Quat rotation) {
    engine::SceneObject& clone = _pool->Take(templ, position, rotation, &GetTransform());
    T* item = clone.GetComponent<T>();
    if (!item) {
        engine::Log::Error("Spawner: the template \"" + templ.name +
                           "\" does not make the item asked for");
        _pool->Return(clone);
        return nullptr;
    }
    item->SetPool(_pool);
    return item;
}

void Spawner::OnFrame() {
    // The waiting item can be merged or blown away where it stands; the next one follows.
    if (_currentBlock.WasSet() && !_currentBlock.Active()) {
        _currentBlock.Reset();
        // A running countdown or layout ends in SetNewBlockAtStart itself, so a second timer is
        // not needed.
        if (!IsCountingDown() && !IsLayingOut()) StartCountdown();
    }
    ReadInput();
}

bool Spawner::IsBoardSelected() const {
    const engine::EventSystem* events = engine::EventSystem::Current();
    const engine::SceneObject* selected = events ? events->CurrentSelected() : nullptr;
    // The board's keyboard focus is an element inside the touch panel.
    for (const engine::Transform* t = selected ? &selected->GetTransform() : nullptr; t;
         t = t->Parent())
        if (_touchPanel.Is(&t->Owner())) return true;
    return false;
}

void Spawner::ReadInput() {
    Item* current = CurrentBlock();
    if (!current || IsLeaving(*current)) return;
    // Paused: a release (or a drag) that began before the pause does not reach the board.
    if (engine::Time::TimeScale() <= 0) return;
    if (IsBoardSelected()) ReadKeys();
    // Pointers only once a press on the board itself selected it: a press that began on
    // another control never drags or shoots.
    const engine::EventSystem* events = engine::EventSystem::Current();
    // Asked again because ReadKeys may have just shot the item.
    if (!CurrentBlock() || !_touchPanel.Is(events ? events->CurrentSelected() : nullptr)) return;
    if (_isTouch) {
        // Any count but one is ignored, so a second finger freezes the slide and a release counts
        // only while it is the sole touch.
        if (engine::Input::TouchCount() != 1) return;
        const engine::Touch touch = engine::Input::GetTouch(0);
        if (touch.phase == engine::TouchPhase::Ended)
            ShootCurrent();
        else if (touch.phase != engine::TouchPhase::Canceled)
            SlideTo(touch.position);
        return;
    }
    if (engine::Input::GetMouseButtonUp(0))
        ShootCurrent();
    else if (engine::Input::GetMouseButton(0))
        SlideTo(engine::Input::MousePosition());
}

void Spawner::ReadKeys() {
    using engine::Input;
    using engine::Key;
    const bool left =
        Input::GetKey(Key::Left) || Input::GetKey(Key::A) || Input::GetKey(Key::PadLeft);
    const bool right =
        Input::GetKey(Key::Right) || Input::GetKey(Key::D) || Input::GetKey(Key::PadRight);
    // Both directions held cancel out. The target is the end of the line, and the speed limits
    // each frame's move: at 3.5 units/s the 3.6 units from -1.8 to 1.8 take just over a second.
    if (left != right) SlideToward(right ? _offsetEdge : -_offsetEdge, _keySlideSpeed);
    if (Input::GetKeyDown(Key::Space)) ShootCurrent();
}

void Spawner::Launch() {
    Item* current = CurrentBlock();
    if (!current || IsLeaving(*current) || engine::Time::TimeScale() <= 0) return;
    ShootCurrent();
}

void Spawner::SlideTo(engine::Vec2 screenPoint) {
    engine::Camera* camera = MainCamera();
    if (!CurrentBlock() || !camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(screenPoint);
    const auto hit = engine::Physics::Raycast(ray.origin, ray.direction, engine::kMaxQueryDistance,
                                              kDefaultRaycastLayers);
    float x = 0;
    if (hit && Finite(hit->point)) {
        x = hit->point.x;
        // Remembered for the branch below, which needs a floor height when the ray misses.
        _aimPlaneY = hit->point.y;
    } else {
        // Beyond the board's edge the ray meets no floor: follow the pointer on the floor's
        // plane instead, so the item holds at the line's end and comes back with the pointer.
        if (!(std::abs(ray.direction.y) > 1e-6f)) return;
        // Solves origin.y + distance * direction.y = _aimPlaneY: from height 10 with direction.y
        // -0.5 and the plane at 0, distance is 20.
        const float distance = (_aimPlaneY - ray.origin.y) / ray.direction.y;
        const engine::Vec3 point = ray.GetPoint(distance);
        // Written as a negation so that NaN is refused along with a plane behind the ray's start.
        if (!(distance > 0) || !Finite(point)) return;
        x = point.x;
    }
    SlideToward(x, _turnSpeed);
}

void Spawner::SlideToward(float x, float speed) {
    Item* current = CurrentBlock();
    if (!current) return;
    engine::Transform& t = current->GetTransform();
    const engine::Vec3 position = t.Position();
    const engine::Vec3 target(std::clamp(x, -_offsetEdge, _offsetEdge), position.y, position.z);
    const float step = speed * engine::Time::DeltaTime();
    const engine::Vec3 toTarget = target - position;
    const float distance = glm::length(toTarget);
    // Already at the target; leaving here also keeps the division below from dividing by zero.
    if (distance <= 0) return;
    // Snapping when the rest is within one step prevents overshoot. At 14 units/s and a 0.02 s
    // frame the step is 0.28: from 1.0 away the item moves 0.28, from 0.2 away it lands on the
    // target.
    t.SetPosition(distance <= step ? target : position + toTarget / distance * step);
}

// Callers check that there is an item to shoot: without one this still restarts the countdown.
void Spawner::ShootCurrent() {
    if (Item* current = CurrentBlock()) {
        auto* block = dynamic_cast<Block*>(current);
        if (block && block->IsEmptyBlock() && RecordOf(Progress()).IsFirstEmptyBlock)
            SpawnedFirstEmptyBlockEvent.Raise();
        if (current->Owner().ActiveInHierarchy()) {
            current->Shoot();
            if (const ::Skin* skin = CurrentSkin(); skin && _audioSource && skin->PushBlockClip())
                _audioSource->PlayOneShot(skin->PushBlockClip());
        }
    }
    _currentBlock.Reset();
    StartCountdown();
}

void Spawner::StartCountdown() {
    // Stopping the old routine first restarts the full delay and keeps two countdowns from both
    // placing items.
    StopRoutine(_countdownToShootJob);
    StartRoutine(CountdownToShoot(), &_countdownToShootJob);
}

engine::Routine Spawner::CountdownToShoot() {
    co_await engine::WaitSeconds{_spawnDelay};
    SetNewBlockAtStart();
    _countdownToShootJob.Clear();
}

void Spawner::SetNewBlockAtStart() {
    // Something already waits (an arm button during the layout made it): keep it.
    if (CurrentBlock()) return;
    const engine::Vec3 at = GetTransform().Position();
    // The item set aside comes back before a new one is drawn. It was deactivated, so it is placed
    // and prepared first and activated last.
    if (Item* aside = _previousBlock.Get()) {
        _previousBlock.Reset();
        _currentBlock = aside;
        aside->GetTransform().SetPosition(at);
        aside->SetOnStart();
        aside->Owner().SetActive(true);
        return;
    }
    const ::Skin* skin = CurrentSkin();
    if (!skin) return;
    Block* block = Take<Block>(skin->BlockTemplate(), at, engine::QuatIdentity());
    if (!block) return;
    _currentBlock = block;
    block->SetOnStart();

    // A damaged record may hold any largest index; the draw stays within the table.
    const int limit =
        std::clamp(std::min(_maxIndexBlockForSpawn, RecordOf(Progress()).MaxFoundBlockIndex), 0,
                   kMaxMergeIndex);
    // The upper bound is exclusive, hence the + 1: a setting of 4 and a largest found index of 2
    // give a limit of 2 and a draw from 0, 1 and 2.
    const int index = engine::Random::Range(0, limit + 1);
    const int roll = engine::Random::Range(0, 100);
    // The roll runs from 0 to 99, so the chance is in percent: at 10, rolls 0 to 9 make an empty
    // block. SetBlockValue without an argument is what makes it empty.
    if (roll < RemoteConfigVariables::EmptyBlockChance())
        block->SetBlockValue();
    else
        block->SetBlockValue(index);
}

bool Spawner::SetAsideCurrent() {
    Item* current = CurrentBlock();
    if (!current) return false;
    _currentBlock.Reset();
    // One set-aside block at a time: a second one would be hidden for good.
    if (_previousBlock) {
        current->ReturnToPool();
        return true;
    }
    _previousBlock = current;
    current->Owner().SetActive(false);
    return true;
}

void Spawner::ReplaceCurrent(Item& item) {
    // Must come before the assignment, which would otherwise lose the old item.
    SetAsideCurrent();
    _currentBlock = &item;
    item.SetOnStart();
}

void Spawner::CheckStart() {
    // Fills the launch position at once only when nothing is on its way: a countdown or layout
    // places an item itself.
    if (CurrentBlock() || IsCountingDown() || IsLayingOut()) return;
    engine::Log::Info("Check Start: Empty current block!!!");
    SetNewBlockAtStart();
}

// What arming one kind of special item takes: its template, its stock and its charge.
template <class T>
struct Spawner::SpecialItem {
    // Member pointers let one Arm serve both kinds; it binds them to the current skin, the record
    // and the progress component.
    const engine::Template& (::Skin::*templ)() const;
    int GameDataZentak::*stock;
    void (IGameProgress::*charge)(int);
    engine::Event<>& used;
};

// Whatever can stop the arming is checked first, and the stock is charged only after the item is
// in place, so a failed attempt costs nothing.
template <class T>
void Spawner::Arm(const SpecialItem<T>& special) {
    CheckStart();
    Item* current = CurrentBlock();
    // Only a plain block may be replaced, so pressing the button again cannot spend a second
    // special item on the one already waiting.
    if (!current || !dynamic_cast<Block*>(current) || IsLeaving(*current)) return;
    if (RecordOf(Progress()).*special.stock <= 0) return;
    const ::Skin* skin = CurrentSkin();
    if (!skin) return;
    T* item = Take<T>((skin->*special.templ)(), GetTransform().Position(), engine::QuatIdentity());
    if (!item) return;
    ReplaceCurrent(*item);
    if (IGameProgress* progress = Progress()) (progress->*special.charge)(-1);
    special.used.Raise();
}

void Spawner::SetDynamiteAtStart() {
    Arm(SpecialItem<Dynamite>{&::Skin::DynamiteTemplate, &GameDataZentak::DynamiteCount,
                              &IGameProgress::ChangeDynamiteCount, UsedDynamiteEvent});
}

void Spawner::SetUniqueBlockAtStart() {
    Arm(SpecialItem<UniqueBlock>{&::Skin::UniqueBlockTemplate, &GameDataZentak::UniqueBlockCount,
                                 &IGameProgress::ChangeUniqueBlockCount, UsedUniqueEvent});
}

// Unlike Arm this needs no stock, raises no event and may replace any waiting item, dynamite
// included.
void Spawner::SetMaxBlockAtStart() {
    Item* current = CurrentBlock();
    if (!current || IsLeaving(*current)) return;
    const ::Skin* skin = CurrentSkin();
    if (!skin) return;
    Block* block =
        Take<Block>(skin->BlockTemplate(), GetTransform().Position(), engine::QuatIdentity());
    if (!block) return;
    ReplaceCurrent(*block);
    block->SetBlockValue(kMaxMergeIndex);
}

void Spawner::CreateNewBlock(int index, engine::Vec3 position) {
    // Checked before the pool is touched, so a refused call leaves no half-made block.
    if (index < 0 || index > kMaxMergeIndex || !Finite(position)) {
        engine::Log::Warning("Spawner: no block is made for value index " +
                             engine::FormatInt(index));
        return;
    }
    const ::Skin* skin = CurrentSkin();
    if (!skin) return;
    Block* block = Take<Block>(skin->BlockTemplate(), position, engine::QuatIdentity());
    if (!block) return;
    block->SetBlockValue(index);
    block->Jump();
}

Block* Spawner::CreateBlockFromSave(const BlockData& data) {
    const engine::Vec3 position = data.Position();
    engine::Quat rotation = data.Rotation();
    if (data.Index() < 0 || data.Index() >= kNumbersCount || !Finite(position) ||
        !Finite(rotation)) {
        engine::Log::Warning("Spawner: a saved block with value index " +
                             engine::FormatInt(data.Index()) +
                             " or a position that is not finite was skipped");
        return nullptr;
    }
    const float length = glm::length(rotation);
    // Brings a saved rotation back to unit length: (0, 0, 0, 2) has length 2 and becomes (0, 0, 0,
    // 1). A near-zero one cannot be scaled, so no rotation is used.
    rotation = length < 1e-6f ? engine::QuatIdentity() : rotation / length;
    const ::Skin* skin = CurrentSkin();
    if (!skin) return nullptr;
    Block* block = Take<Block>(skin->BlockTemplate(), position, rotation);
    if (!block) return nullptr;
    if (data.IsEmpty())
        block->SetBlockValue();
    else
        block->SetBlockValue(data.Index());
    return block;
}

void Spawner::PlaceBlocksFromTemplate() {
    if (_startBlockPlacementTemplates.empty()) {
        SetNewBlockAtStart();
        return;
    }
    const int pick =
        engine::Random::Range(0, static_cast<int>(_startBlockPlacementTemplates.size()));
    // One layout at a time: a second call drops the rest of the first.
    StopRoutine(_layoutJob);
    StartRoutine(PlaceBlocks(_startBlockPlacementTemplates[static_cast<size_t>(pick)]),
                 &_layoutJob);
}

// The layout is taken by value because the routine outlives the call: a reference into the
// template list could dangle if the list were replaced during a wait.
engine::Routine Spawner::PlaceBlocks(StartBlockPlacementTemplate layout) {
    for (const BlockPositionIndex& entry : layout.BlocksData()) {
        const engine::Vec3 rest = entry.Position;
        // Starts above its resting place: for a rest height of 0.5 the block is made at 5.5 and
        // told to settle at 0.5.
        const BlockData snapshot(engine::Vec3(rest.x, rest.y + kLayoutDropHeight, rest.z),
                                 entry.Index);
        if (Block* block = CreateBlockFromSave(snapshot)) block->SetToFieldFromTemplate(rest.y);
        co_await engine::WaitSeconds{kLayoutInterval};
    }
    // Cleared first, so IsLayingOut() is already false when the first item is put in place.
    _layoutJob.Clear();
    SetNewBlockAtStart();
}
