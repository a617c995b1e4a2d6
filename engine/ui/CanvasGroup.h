#pragma once
#include "engine/core/Component.h"

namespace engine {

class SceneObject;

// Fades and gates a whole subtree (panels). Nested groups multiply their alpha and combine
// their switches, unless a group ignores its parents. A disabled group has no effect.
class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    // Clamped to 0..1; a non-number is logged and ignored.
    void SetAlpha(float alpha);
    // Off: selectables below cannot be pressed, selected or clicked (they draw disabled).
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    // Off: the elements below let pointer presses through to what lies beneath.
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { _ignoreParentGroups = on; }

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

// What the groups at and above an object add up to.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // This state with the groups on `object` (its own, not its ancestors') applied.
    GroupState With(const SceneObject& object) const;
    // Every group from the root canvas down to `object`.
    static GroupState Of(const SceneObject& object);
};

}  // namespace engine
