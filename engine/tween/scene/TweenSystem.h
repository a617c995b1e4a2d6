#pragma once
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// Runs a world's tweens once per frame, after the per-frame calls and routines.
class TweenSystem : public WorldSystem {
public:
    TweenManager& Manager() { return _manager; }
    void AfterPerFrame() override;

private:
    TweenManager _manager;
};

// The current world's tweens (the app-wide manager when no world has a tween system).
TweenManager& Tweens();

}  // namespace engine
