#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace detail {
enum class ControlOp : int;
class SequenceNode;
}  // namespace detail

struct PunchDef {
    Vec3 punch{0, 0, 0};      // largest offset from the start (units, or degrees for rotation)
    float duration = 0.5f;    // seconds
    int vibrato = 10;         // swings per second
    float elasticity = 1.0f;  // 0..1: size of the back swings against the forward ones
};

struct JumpDef {
    Vec3 end{0, 0, 0};   // where it lands
    float power = 1.0f;  // height of each arc above the straight path (units)
    int jumps = 1;
    float duration = 1.0f;  // seconds
};

// Owns and updates tweens. Roots update in creation order, so when two drive one value the
// newest writes last. Tweens created or killed inside callbacks are safe: new ones first
// update on the next Update, killed ones are freed after the update. Main thread only.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();  // frees every tween without running callbacks
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The app's manager, advanced once per frame by the frame loop.
    static TweenManager& Main();

    // Advances every root tween by its own clock (seconds); negative or non-finite reads as 0.
    void Update(float scaledDt, float unscaledDt);

    // Value tween from a getter/setter pair; the value type is the getter's (float, int, Vec2,
    // Vec3, Quat by slerp, Color). The start value is read when the tween starts.
    template <class G, class S>
    Tween To(G&& get, S&& set, std::decay_t<std::invoke_result_t<G&>> end, float duration) {
        using T = std::decay_t<std::invoke_result_t<G&>>;
        return MakeTo(Getter<T>(std::forward<G>(get)), Setter<T>(std::forward<S>(set)), end,
                      duration);
    }

    Tween Move(Getter<Vec3> get, Setter<Vec3> set, Vec3 end, float duration);
    // One axis (0 = x, 1 = y, 2 = z); the other two are read fresh at every step.
    Tween MoveAxis(Getter<Vec3> get, Setter<Vec3> set, int axis, float end, float duration);
    Tween Scale(Getter<Vec3> get, Setter<Vec3> set, Vec3 end, float duration);
    Tween Scale(Getter<Vec3> get, Setter<Vec3> set, float uniformEnd, float duration);
    Tween Rotate(Getter<Quat> get, Setter<Quat> set, Vec3 endEulerDegrees, float duration);
    Tween Fade(Getter<Color> get, Setter<Color> set, Color end, float duration);
    // Alpha only; red, green and blue are read fresh at every step.
    Tween FadeAlpha(Getter<Color> get, Setter<Color> set, float endAlpha, float duration);
    // Shakes around the start value with shrinking swings; ends exactly at the start.
    Tween Punch(Getter<Vec3> get, Setter<Vec3> set, const PunchDef& def);
    Tween PunchRotation(Getter<Quat> get, Setter<Quat> set, const PunchDef& def);
    // Straight path to def.end with `jumps` arcs added on y; ends exactly at def.end.
    Tween Jump(Getter<Vec3> get, Setter<Vec3> set, const JumpDef& def);
    // Calls `onValue` with the rounded count from `from` to `to`; ends exactly on `to`.
    Tween Counter(int from, int to, float duration, std::function<void(int)> onValue);
    // A tween that only waits; give it an OnComplete.
    Tween Delay(float seconds);
    Tween DelayedCall(float seconds, std::function<void()> callback);
    Sequence CreateSequence();

    // The typed forms behind To.
    Tween MakeTo(Getter<float> get, Setter<float> set, float end, float duration);
    Tween MakeTo(Getter<int> get, Setter<int> set, int end, float duration);
    Tween MakeTo(Getter<Vec2> get, Setter<Vec2> set, Vec2 end, float duration);
    Tween MakeTo(Getter<Vec3> get, Setter<Vec3> set, Vec3 end, float duration);
    Tween MakeTo(Getter<Quat> get, Setter<Quat> set, Quat end, float duration);
    Tween MakeTo(Getter<Color> get, Setter<Color> set, Color end, float duration);

    // Group calls by target tag; each returns how many tweens it touched. KillAll also kills
    // tweens with that target inside other sequences (the sequence goes on without them).
    int KillAll(const void* target, bool complete = false);
    int CompleteAll(const void* target);
    int PauseAll(const void* target);
    int PlayAll(const void* target);
    int RestartAll(const void* target);
    int KillAll();
    bool IsTweening(const void* target) const;  // a live root with this target is playing

    int Count() const;  // live root tweens and sequences

    // Ease of new value tweens (OutQuad unless changed); sequences start Linear.
    void SetDefaultEase(Ease ease) { _defaultEase = ease; }
    Ease DefaultEase() const { return _defaultEase; }
    void SetDefaultAutoKill(bool autoKill) { _defaultAutoKill = autoKill; }

private:
    friend class detail::Node;
    friend class detail::SequenceNode;
    template <class>
    friend class TweenControl;
    friend class Sequence;
    friend class Tween;

    std::shared_ptr<detail::TweenSlot> Register(std::unique_ptr<detail::Node> node);
    template <class T>
    Tween MakeValue(Getter<T> get, Setter<T> set, T end, float duration, std::string_view what);
    void KillNode(detail::Node& node);
    void Control(detail::Node& node, detail::ControlOp op);
    // Steps a root to `target` (op None) or applies a control op; an op asked for while the
    // root is already running waits until it returns. Then applies auto-kill.
    void Run(detail::Node& node, detail::ControlOp op, double target);
    void Execute(detail::Node& node, detail::ControlOp op, double target);
    void ApplyOp(detail::Node& node, detail::ControlOp op);
    void Advance(detail::Node& node, float scaledDt, float unscaledDt);
    bool CheckLink(detail::Node& node);
    void Adopt(detail::Node& sequence, detail::Node& child, int place, float at);
    void KillNested(detail::Node& node, const void* target, int& count);
    void Sweep();
    template <class Fn>
    int ForTarget(const void* target, Fn&& fn);

    std::vector<std::unique_ptr<detail::Node>> _roots;
    int _depth = 0;  // > 0 while an update or a control call runs
    bool _needsSweep = false;
    bool _warnedBadDt = false;
    Ease _defaultEase = Ease::OutQuad;
    bool _defaultAutoKill = true;
};

}  // namespace engine
