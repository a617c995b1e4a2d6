/*
 * Creates each kind of tween and hands back its handle. A factory first checks the functions it
 * was given and brings the numbers into range, then builds a node and passes it to Register, whose
 * slot the handle wraps. Most of the factories only adapt their arguments and end in MakeTo and so
 * in MakeValue; punches, jumps, waits and sequences build their own nodes. Missing functions yield
 * an empty handle, on which chained settings do nothing, so callers need no check before
 * configuring it.
 */
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/internal/SequenceNode.h"
#include "engine/tween/internal/Shapes.h"

namespace engine {
namespace {

float SafeDuration(float seconds, std::string_view what) {
    // The finite test rejects NaN and infinity, and 0 is allowed. `what` only names the tween in
    // the log line.
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Log::Warning(std::string("tween: ") + std::string(what) + " duration must be >= 0; using 0");
    return 0.0f;
}

template <class G, class S>
bool HasPair(const G& get, const S& set, std::string_view what) {
    // An empty std::function throws when called, so it is refused here at creation and not in the
    // middle of an update.
    if (get && set) return true;
    Log::Error(std::string("tween: ") + std::string(what) + " needs a getter and a setter");
    return false;
}

PunchDef SafePunch(PunchDef def) {
    def.duration = SafeDuration(def.duration, "punch");
    if (def.vibrato < 1) def.vibrato = 1;
    // Written as a negated test so that NaN also becomes 0. With the next line it keeps elasticity
    // in 0..1: -0.5 becomes 0 and 3 becomes 1.
    if (!(def.elasticity >= 0.0f)) def.elasticity = 0.0f;
    if (def.elasticity > 1.0f) def.elasticity = 1.0f;
    return def;
}

}  // namespace

template <class T>
Tween TweenManager::MakeValue(Getter<T> get, Setter<T> set, T end, float duration,
                              std::string_view what) {
    // Must come before the moves below, which leave `get` and `set` unusable for a check.
    if (!HasPair(get, set, what)) return {};
    return Tween(Register(std::make_unique<detail::ValueTween<T>>(
        std::move(get), std::move(set), end, SafeDuration(duration, what))));
}

Tween TweenManager::MakeTo(Getter<float> get, Setter<float> set, float end, float duration) {
    return MakeValue(std::move(get), std::move(set), end, duration, "float tween");
}
Tween TweenManager::MakeTo(Getter<int> get, Setter<int> set, int end, float duration) {
    return MakeValue(std::move(get), std::move(set), end, duration, "int tween");
}
Tween TweenManager::MakeTo(Getter<Vec2> get, Setter<Vec2> set, Vec2 end, float duration) {
    return MakeValue(std::move(get), std::move(set), end, duration, "Vec2 tween");
}
Tween TweenManager::MakeTo(Getter<Vec3> get, Setter<Vec3> set, Vec3 end, float duration) {
    return MakeValue(std::move(get), std::move(set), end, duration, "Vec3 tween");
}
Tween TweenManager::MakeTo(Getter<Quat> get, Setter<Quat> set, Quat end, float duration) {
    // Only a visibly non-unit end is normalized, so a unit end is reached bit for bit.
    if (std::abs(glm::length(end) - 1.0f) > 1e-4f) end = glm::normalize(end);
    return MakeValue(std::move(get), std::move(set), end, duration, "rotation tween");
}
Tween TweenManager::MakeTo(Getter<Color> get, Setter<Color> set, Color end, float duration) {
    return MakeValue(std::move(get), std::move(set), end, duration, "colour tween");
}

Tween TweenManager::Move(Getter<Vec3> get, Setter<Vec3> set, Vec3 end, float duration) {
    return MakeTo(std::move(get), std::move(set), end, duration);
}

Tween TweenManager::MoveAxis(Getter<Vec3> get, Setter<Vec3> set, int axis, float end,
                             float duration) {
    // Checked here because the value later indexes a Vec3, where anything beyond 0..2 is out of
    // bounds.
    if (axis < 0 || axis > 2) {
        Log::Error("tween: move axis must be 0, 1 or 2");
        return {};
    }
    // The check belongs before the wrapping: a Getter made from a lambda is never empty, so the
    // later check in MakeValue would pass even if `get` were missing.
    if (!HasPair(get, set, "axis move")) return {};
    auto readAxis = [get, axis] { return get()[axis]; };
    // Reads the whole vector afresh on each write and changes one component, so tweens on
    // different axes of the same property can run together without undoing each other.
    auto writeAxis = [get, set, axis](float v) {
        Vec3 current = get();
        current[axis] = v;
        set(current);
    };
    return MakeTo(Getter<float>(readAxis), Setter<float>(writeAxis), end, duration);
}

Tween TweenManager::Scale(Getter<Vec3> get, Setter<Vec3> set, Vec3 end, float duration) {
    return MakeTo(std::move(get), std::move(set), end, duration);
}

Tween TweenManager::Scale(Getter<Vec3> get, Setter<Vec3> set, float uniformEnd, float duration) {
    return MakeTo(std::move(get), std::move(set), Vec3(uniformEnd), duration);
}

Tween TweenManager::Rotate(Getter<Quat> get, Setter<Quat> set, Vec3 endEulerDegrees,
                           float duration) {
    // The end is converted to an orientation, which holds no count of turns: a full 360 degrees
    // about an axis ends where 0 does.
    return MakeTo(std::move(get), std::move(set), QuatFromEuler(endEulerDegrees), duration);
}

Tween TweenManager::Fade(Getter<Color> get, Setter<Color> set, Color end, float duration) {
    return MakeTo(std::move(get), std::move(set), end, duration);
}

Tween TweenManager::FadeAlpha(Getter<Color> get, Setter<Color> set, float endAlpha,
                              float duration) {
    // Tested before wrapping for the same reason as in MoveAxis.
    if (!HasPair(get, set, "alpha fade")) return {};
    auto readAlpha = [get] { return get().a; };
    auto writeAlpha = [get, set](float a) {
        // Takes the current colour each time, so a change made to red, green or blue during the
        // fade is kept.
        Color current = get();
        current.a = a;
        set(current);
    };
    return MakeTo(Getter<float>(readAlpha), Setter<float>(writeAlpha), endAlpha, duration);
}

Tween TweenManager::Punch(Getter<Vec3> get, Setter<Vec3> set, const PunchDef& def) {
    if (!HasPair(get, set, "punch")) return {};
    // PunchTween is built directly, as a punch is described by its PunchDef and has no end value
    // to give MakeTo. SafePunch works on a copy, so the caller's definition stays as it was.
    return Tween(Register(std::make_unique<detail::PunchTween<Vec3>>(std::move(get), std::move(set),
                                                                     SafePunch(def))));
}

Tween TweenManager::PunchRotation(Getter<Quat> get, Setter<Quat> set, const PunchDef& def) {
    if (!HasPair(get, set, "rotation punch")) return {};
    return Tween(Register(std::make_unique<detail::PunchTween<Quat>>(std::move(get), std::move(set),
                                                                     SafePunch(def))));
}

Tween TweenManager::Jump(Getter<Vec3> get, Setter<Vec3> set, const JumpDef& def) {
    if (!HasPair(get, set, "jump")) return {};
    JumpDef safe = def;
    safe.duration = SafeDuration(def.duration, "jump");
    // Zero or negative counts become a single jump.
    if (safe.jumps < 1) safe.jumps = 1;
    return Tween(
        Register(std::make_unique<detail::JumpTween>(std::move(get), std::move(set), safe)));
}

Tween TweenManager::Counter(int from, int to, float duration, std::function<void(int)> onValue) {
    if (!onValue) {
        Log::Error("tween: counter needs a value callback");
        return {};
    }
    // The getter always answers `from`, so the count starts there without any stored property
    // behind it, and the callback takes the setter's place.
    return MakeTo(Getter<int>([from] { return from; }), Setter<int>(std::move(onValue)), to,
                  duration);
}

Tween TweenManager::Delay(float seconds) {
    return Tween(Register(std::make_unique<detail::WaitNode>(SafeDuration(seconds, "delay"))));
}

Tween TweenManager::DelayedCall(float seconds, std::function<void()> callback) {
    // The callback occupies the OnComplete slot, so calling OnComplete on the returned handle
    // replaces it and the delayed call no longer happens.
    return Delay(seconds).OnComplete(std::move(callback));
}

Sequence TweenManager::CreateSequence() {
    auto slot = Register(std::make_unique<detail::SequenceNode>());
    // An EaseCurve starts as OutQuad, which would bend the whole timeline; Linear keeps the
    // children's times as they were placed. Set before the handle is returned, so a later SetEase
    // by the caller still wins.
    slot->node->ease.ease = Ease::Linear;
    return Sequence(std::move(slot));
}

}  // namespace engine
