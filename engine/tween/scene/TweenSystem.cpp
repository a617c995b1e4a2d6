/*
 * Advances a system's tweens by the current world's scaled and unscaled frame times, and looks the
 * manager up anew at each Tweens() call, since the current world can change.
 */
#include "engine/tween/scene/TweenSystem.h"

namespace engine {

void TweenSystem::AfterPerFrame() {
    const TimeState& time = World::Current()->GetTime();
    _manager.Update(time.deltaTime, time.unscaledDeltaTime);
}

TweenManager& Tweens() {
    if (World* world = World::Current())
        if (auto* system = world->GetSystem<TweenSystem>()) return system->Manager();
    return TweenManager::Main();
}

}  // namespace engine
