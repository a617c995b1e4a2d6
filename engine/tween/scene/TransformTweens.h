#pragma once
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"

// Tweens of a scene object's transform. Each is tagged with the object (so
// Tweens().KillAll(&object) stops them) and dies with it.
namespace engine::tweens {

Tween Move(SceneObject& object, Vec3 end, float duration);
Tween MoveY(SceneObject& object, float end, float duration);
Tween LocalMove(SceneObject& object, Vec3 end, float duration);
Tween LocalMoveX(SceneObject& object, float end, float duration);
Tween Scale(SceneObject& object, Vec3 end, float duration);
Tween Scale(SceneObject& object, float uniformEnd, float duration);
Tween Rotate(SceneObject& object, Vec3 endEulerDegrees, float duration);
Tween LocalRotate(SceneObject& object, Vec3 endEulerDegrees, float duration);
Tween PunchPosition(SceneObject& object, const PunchDef& def);
Tween PunchScale(SceneObject& object, const PunchDef& def);
Tween Jump(SceneObject& object, const JumpDef& def);
Tween LocalJump(SceneObject& object, const JumpDef& def);
// A delayed call that never runs once `object` is gone.
Tween DelayedCall(SceneObject& object, float seconds, std::function<void()> callback);
// Kills the object's tagged tweens (pooled objects call it when they go inactive).
int KillAll(SceneObject& object, bool complete = false);

// Tags a tween built elsewhere with `object`, the same way.
Tween& Bind(Tween& tween, SceneObject& object);
Sequence& Bind(Sequence& sequence, SceneObject& object);

}  // namespace engine::tweens
