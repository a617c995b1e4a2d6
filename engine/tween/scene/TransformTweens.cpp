/*
 * Builds tweens on a scene object's transform by handing the tween manager a getter and setter
 * pair. The pairs hold a reference to the transform, so each new tween passes through Bound, which
 * ties it to the object's life token. The same step sets the object as target, the key by which
 * KillAll finds these tweens.
 */
#include "engine/tween/scene/TransformTweens.h"

#include "engine/tween/scene/TweenSystem.h"

namespace engine::tweens {
namespace {

// The lambda reads the position when it is called, not here, so it sees moves made after the tween
// was built.
Getter<Vec3> Pos(Transform& t) {
    return [&t] { return t.Position(); };
}
Setter<Vec3> SetPos(Transform& t) {
    return [&t](Vec3 v) { t.SetPosition(v); };
}
Getter<Vec3> LocalPos(Transform& t) {
    return [&t] { return t.LocalPosition(); };
}
Setter<Vec3> SetLocalPos(Transform& t) {
    return [&t](Vec3 v) { t.SetLocalPosition(v); };
}
Getter<Vec3> LocalScale(Transform& t) {
    return [&t] { return t.LocalScale(); };
}
Setter<Vec3> SetLocalScale(Transform& t) {
    return [&t](Vec3 v) { t.SetLocalScale(v); };
}

}  // namespace

// The target is a plain pointer used as a tag, while the link is the life token that ends the
// tween with the object.
Tween& Bind(Tween& tween, SceneObject& object) {
    return tween.SetTarget(&object).SetLink(object.LifeToken());
}

Sequence& Bind(Sequence& sequence, SceneObject& object) {
    return sequence.SetTarget(&object).SetLink(object.LifeToken());
}

// Takes the tween by value so that a freshly built one can be tagged and returned in one
// expression; Bind needs an lvalue.
Tween Bound(Tween tween, SceneObject& object) {
    Bind(tween, object);
    return tween;
}

Tween Move(SceneObject& object, Vec3 end, float duration) {
    Transform& t = object.GetTransform();
    return Bound(Tweens().Move(Pos(t), SetPos(t), end, duration), object);
}

Tween MoveY(SceneObject& object, float end, float duration) {
    Transform& t = object.GetTransform();
    // Axis 1 is y. The getter and setter still carry the whole vector.
    return Bound(Tweens().MoveAxis(Pos(t), SetPos(t), 1, end, duration), object);
}

Tween LocalMove(SceneObject& object, Vec3 end, float duration) {
    Transform& t = object.GetTransform();
    return Bound(Tweens().Move(LocalPos(t), SetLocalPos(t), end, duration), object);
}

Tween LocalMoveX(SceneObject& object, float end, float duration) {
    Transform& t = object.GetTransform();
    return Bound(Tweens().MoveAxis(LocalPos(t), SetLocalPos(t), 0, end, duration), object);
}

Tween Scale(SceneObject& object, Vec3 end, float duration) {
    Transform& t = object.GetTransform();
    return Bound(Tweens().Scale(LocalScale(t), SetLocalScale(t), end, duration), object);
}

Tween Scale(SceneObject& object, float uniformEnd, float duration) {
    return Scale(object, Vec3(uniformEnd), duration);
}

Tween Rotate(SceneObject& object, Vec3 endEulerDegrees, float duration) {
    Transform& t = object.GetTransform();
    return Bound(Tweens().Rotate([&t] { return t.Rotation(); }, [&t](Quat q) { t.SetRotation(q); },
                                 endEulerDegrees, duration),
                 object);
}

Tween LocalRotate(SceneObject& object, Vec3 endEulerDegrees, float duration) {
    Transform& t = object.GetTransform();
    return Bound(
        Tweens().Rotate([&t] { return t.LocalRotation(); }, [&t](Quat q) { t.SetLocalRotation(q); },
                        endEulerDegrees, duration),
        object);
}

Tween PunchPosition(SceneObject& object, const PunchDef& def) {
    Transform& t = object.GetTransform();
    return Bound(Tweens().Punch(LocalPos(t), SetLocalPos(t), def), object);
}

Tween PunchScale(SceneObject& object, const PunchDef& def) {
    Transform& t = object.GetTransform();
    // The offset is added to the current scale, so an object of scale 1 swings around 1, not
    // around 0.
    return Bound(Tweens().Punch(LocalScale(t), SetLocalScale(t), def), object);
}

Tween Jump(SceneObject& object, const JumpDef& def) {
    Transform& t = object.GetTransform();
    // The height of the jump goes along world y here; LocalJump uses the parent's y.
    return Bound(Tweens().Jump(Pos(t), SetPos(t), def), object);
}

Tween LocalJump(SceneObject& object, const JumpDef& def) {
    Transform& t = object.GetTransform();
    return Bound(Tweens().Jump(LocalPos(t), SetLocalPos(t), def), object);
}

Tween DelayedCall(SceneObject& object, float seconds, std::function<void()> callback) {
    return Bound(Tweens().DelayedCall(seconds, std::move(callback)), object);
}

int KillAll(SceneObject& object, bool complete) {
    // Matches by the target address that Bind set, so a tween that was given another target since
    // is not found.
    return Tweens().KillAll(&object, complete);
}

}  // namespace engine::tweens
