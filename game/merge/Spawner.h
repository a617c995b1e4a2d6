#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/foundation/save/BlockData.h"
#include "game/merge/Item.h"
#include "game/merge/StartBlockPlacementTemplate.h"

class Block;
class IGameProgress;
namespace engine {
class AudioSource;
class Camera;
class SceneObject;
struct Template;
class ScenePool;
}  // namespace engine

// The launcher at the near end of the board. It keeps one item waiting on the launch
// position, slides it along the launch line while the player drags on the touch panel,
// shoots it on release and puts the next item in place after a delay. It owns the pool
// every item of the board comes from.
// Keys, while the board (the touch panel, or an element inside it) is selected: Left/Right,
// A/D or the pad's directions slide the waiting item, Space shoots it; Launch() is the
// board's own confirm (Return, the pad's south button). While game time stands still
// (paused) no press, drag, release or key moves or shoots anything.
class Spawner : public engine::Component {
public:
    struct Settings {
        float spawnDelay = 1.0f;        // s between a shot and the next item
        float turnSpeed = 14.0f;        // units/s of the sideways slide
        float keySlideSpeed = 3.5f;     // units/s of the slide while a direction key is held
        float offsetEdge = 1.8f;        // units: the item's X stays within ±offsetEdge
        int maxIndexBlockForSpawn = 4;  // highest value index of a new block (32)
        bool isTouch = true;            // touch input (the mouse acts as one touch)
    };
    static constexpr float kLayoutDropHeight = 5.0f;  // units a layout block falls
    static constexpr float kLayoutInterval = 0.2f;    // s between two layout blocks

    Spawner() = default;
    explicit Spawner(const Settings& settings);

    static inline engine::Event<> SpawnedFirstEmptyBlockEvent;
    static inline engine::Event<> UsedDynamiteEvent;
    static inline engine::Event<> UsedUniqueEvent;

    // Scene links. `progress` is a component that implements IGameProgress.
    void SetGameProgress(engine::Component* progress);
    void SetTouchPanel(engine::SceneObject* touchPanel);
    void SetStartBlockPlacementTemplates(std::vector<StartBlockPlacementTemplate> templates);

    // Called by the progress component.
    // The block a merge made, at `position`, popping up (indices beyond 8192 are refused).
    void CreateNewBlock(int index, engine::Vec3 position);
    // Drops in a random start layout, then puts the first item in place.
    void PlaceBlocksFromTemplate();
    // Rebuilds a saved block; null (logged) for a snapshot that cannot be a block.
    Block* CreateBlockFromSave(const BlockData& data);
    // The next item on the launch position (the set-aside block, or a new one).
    void SetNewBlockAtStart();
    engine::ScenePool& Pool() { return *_pool; }

    // Bound to interface controls.
    void SetDynamiteAtStart();
    void SetUniqueBlockAtStart();
    // A block of 8192 on the launcher, the waiting item set aside.
    void SetMaxBlockAtStart();
    void SetTouch(bool touch) { _isTouch = touch; }
    // Shoots the waiting item as a release on the board does; nothing while paused.
    void Launch();

    // The waiting item (null while counting down or laying out) and the set-aside block.
    Item* CurrentBlock() const { return _currentBlock.Active(); }
    Item* PreviousBlock() const { return _previousBlock.Get(); }
    bool IsCountingDown() const;
    bool IsLayingOut() const;
    float OffsetEdge() const { return _offsetEdge; }

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    IGameProgress* Progress() const;
    engine::Camera* MainCamera();
    template <class T>
    T* Take(const engine::Template& templ, engine::Vec3 position, engine::Quat rotation);
    void ReadInput();
    void SlideTo(engine::Vec2 screenPoint);
    // Moves the waiting item along the launch line toward `x` (clamped to the line's ends)
    // at up to `speed` units/s.
    void SlideToward(float x, float speed);
    void ReadKeys();
    bool IsBoardSelected() const;
    void ShootCurrent();
    void CheckStart();
    void StartCountdown();
    // Puts `item` in place of the waiting one, keeping that one aside (or, when the slot
    // is taken, back in the pool).
    void ReplaceCurrent(Item& item);
    bool SetAsideCurrent();
    template <class T>
    struct SpecialItem;
    // Arms dynamite or a wildcard from its stock in place of a plain waiting block.
    template <class T>
    void Arm(const SpecialItem<T>& special);
    engine::Routine CountdownToShoot();
    engine::Routine PlaceBlocks(StartBlockPlacementTemplate layout);

    float _spawnDelay = 1.0f;
    float _turnSpeed = 14.0f;
    float _keySlideSpeed = 3.5f;
    float _aimPlaneY = 0;  // units: height of the last board point a drag ray met
    float _offsetEdge = 1.8f;
    int _maxIndexBlockForSpawn = 4;
    engine::Ref<engine::Component> _gameProgress;
    engine::Ref<engine::SceneObject> _touchPanel;
    std::vector<StartBlockPlacementTemplate> _startBlockPlacementTemplates;
    ItemRef<> _currentBlock;
    ItemRef<> _previousBlock;
    engine::RoutineHandle _countdownToShootJob;
    engine::RoutineHandle _layoutJob;
    engine::Ref<engine::Camera> _mainCamera;
    engine::AudioSource* _audioSource = nullptr;
    bool _isTouch = true;
    std::shared_ptr<engine::ScenePool> _pool;
};
