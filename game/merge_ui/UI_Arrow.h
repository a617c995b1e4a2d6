#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
class RectTransform;
class SceneObject;
}  // namespace engine

// The hint shown the first time the player shoots an empty block: an arrow at the dynamite
// button that stays until dynamite is armed. Then the hint counts as followed and the arrow
// is gone for the rest of the scene.
class UI_Arrow : public engine::Component {
public:
    static constexpr float kScaleTime = 0.25f;  // s of real time, from nothing to full size
    static constexpr float kMoveToX = 270;      // canvas units, the loop's far end
    static constexpr float kMoveTime = 0.5f;    // s of game time, one way
    static constexpr float kMoveDelay = 0.25f;  // s of game time

    // `arrowImage` stays off until the arrow is shown; null: the image on the same object.
    // `caption` (may be none) shows and goes with the arrow.
    explicit UI_Arrow(engine::Image* arrowImage = nullptr, engine::SceneObject* caption = nullptr)
        : _arrowImage(arrowImage), _caption(caption) {}

    bool IsShown() const;
    bool IsUsedDynamite() const { return _isUsedDynamite; }

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    void OnSpawnedFirstEmptyBlock();
    void OnUsedDynamite();
    engine::Routine ArrowRoutine();

    engine::RectTransform* _rectTransform = nullptr;
    engine::Tween _tweenMove;
    engine::Image* _arrowImage;
    engine::Ref<engine::SceneObject> _caption;
    bool _isUsedDynamite = false;
    bool _reacted = false;  // the first empty shot was seen: it reacts once
    engine::Subscription _firstEmpty;
    engine::Subscription _usedDynamite;
};
