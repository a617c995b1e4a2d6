/*
 * Combines the groups from the root down to an object into one alpha and two switches. With
 * applies one object's groups, and Of chains With along the ancestors.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) {
    // The clamp below would pass NaN through.
    if (std::isnan(alpha)) {
        Log::Warning("canvas group " + Owner().Name() + ": ignored an alpha that is not a number");
        return;
    }
    _alpha = std::clamp(alpha, 0.0f, 1.0f);
}

GroupState GroupState::With(const SceneObject& object) const {
    GroupState out = *this;
    for (const CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
        if (!g->IsActiveAndEnabled()) continue;
        // The reset comes before the group's own values, so those still apply: under a group of
        // 0.5, an ignoring group of 0.8 gives 0.8, not 0.4.
        if (g->IgnoreParentGroups()) out = GroupState{};
        out.alpha *= g->Alpha();
        out.interactable = out.interactable && g->Interactable();
        out.blocksRaycasts = out.blocksRaycasts && g->BlocksRaycasts();
    }
    return out;
}

GroupState GroupState::Of(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        chain.push_back(&t->Owner());
    GroupState state;
    // Gathered upwards but applied root first, so a reset drops the ancestors and not the groups
    // below.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) state = state.With(**it);
    return state;
}

}  // namespace engine
