#pragma once
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

// Tweens of a scene object's transform. Each is tagged with the object (so
// Tweens().KillAll(&object) stops them) and dies with it.
namespace engine::tweens {

Tween Move(GameObject& object, Vec3 end, float duration);
Tween MoveY(GameObject& object, float end, float duration);
Tween LocalMove(GameObject& object, Vec3 end, float duration);
Tween LocalMoveX(GameObject& object, float end, float duration);
Tween Scale(GameObject& object, Vec3 end, float duration);
Tween Scale(GameObject& object, float uniformEnd, float duration);
Tween Rotate(GameObject& object, Vec3 endEulerDegrees, float duration);
Tween LocalRotate(GameObject& object, Vec3 endEulerDegrees, float duration);
Tween PunchPosition(GameObject& object, const PunchDef& def);
Tween PunchScale(GameObject& object, const PunchDef& def);
Tween Jump(GameObject& object, const JumpDef& def);
Tween LocalJump(GameObject& object, const JumpDef& def);
// A delayed call that never runs once `object` is gone.
Tween DelayedCall(GameObject& object, float seconds, std::function<void()> callback);
// Kills the object's tagged tweens (pooled objects call it when they go inactive).
int KillAll(GameObject& object, bool complete = false);

// Tags a tween built elsewhere with `object`, the same way.
Tween& Bind(Tween& tween, GameObject& object);
Sequence& Bind(Sequence& sequence, GameObject& object);

}  // namespace engine::tweens
