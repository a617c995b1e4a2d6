#pragma once
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

namespace detail {
class Node;
struct TweenSlot;
enum class ControlOp : int;
}  // namespace detail

template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(T)>;

enum class LoopType {
    Restart,      // every loop runs start -> end
    Yoyo,         // odd loops run backwards, end -> start
    Incremental,  // every loop continues from where the last ended (sequences: as Restart)
};

// What a lifetime link does when its target goes inactive (the target being gone always kills).
enum class LinkBehaviour {
    KillWhenGone,        // ignore the active state
    PauseWhileInactive,  // hold while inactive, carry on when active again
    RestartWhenActive,   // hold while inactive, restart from the beginning when active again
    KillWhenInactive,
};

// Shared part of the tween and sequence handles. A handle is a small value; once its tween is
// killed (or finished with auto-kill on) every call on it is a safe no-op. Main thread only.
template <class Self>
class TweenControl {
public:
    Self& SetEase(Ease ease);
    Self& SetEase(Ease ease, float overshootOrAmplitude);     // Back: overshoot; Elastic: amplitude
    Self& SetEase(Ease ease, float amplitude, float period);  // Elastic
    Self& SetEase(const EaseCurve& curve);
    // count >= 1, or -1 for endless; 0 reads as 1.
    Self& SetLoops(int count, LoopType type = LoopType::Restart);
    Self& SetDelay(float seconds);       // waited once, before the first loop
    Self& SetUpdate(bool unscaledTime);  // true: real time, runs while the time scale is 0
    // Off: the tween stays alive when complete, so it can be restarted; kill it when done.
    Self& SetAutoKill(bool autoKill);
    // Tag for the manager's group calls (KillAll(target) ...); no ownership.
    Self& SetTarget(const void* target);
    // The tween dies with the token's owner: once the token has expired it is killed at the
    // next update, without running its setters or callbacks (OnKill still runs, so it must not
    // touch the target).
    Self& SetLink(std::weak_ptr<const void> token);
    // As above; `isActive` (asked only while the token lives) drives `behaviour`.
    Self& SetLink(std::weak_ptr<const void> token, std::function<bool()> isActive,
                  LinkBehaviour behaviour);

    Self& OnStart(std::function<void()> callback);         // when it starts after its delay
    Self& OnUpdate(std::function<void()> callback);        // after each applied value
    Self& OnStepComplete(std::function<void()> callback);  // after each loop
    Self& OnComplete(std::function<void()> callback);
    Self& OnKill(std::function<void()> callback);

    Self& Pause();
    Self& Play();
    Self& TogglePause();
    // Back to the start values and playing; works on a finished tween when auto-kill is off.
    Self& Restart(bool includeDelay = true);
    Self& Rewind();    // back to the start values, paused
    Self& Complete();  // jump to the end (an endless loop ends its current pass)
    void Kill(bool complete = false);

    bool IsActive() const;   // alive (not killed)
    bool IsPlaying() const;  // alive, not paused, not complete, not held by an inactive link
    bool IsComplete() const;
    float Elapsed(bool includeLoops = true) const;   // seconds, without the delay
    float Duration(bool includeLoops = true) const;  // seconds, without the delay; inf if endless
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const TweenControl& a, const TweenControl& b) {
        return a._slot == b._slot;
    }

protected:
    TweenControl() = default;
    explicit TweenControl(std::shared_ptr<detail::TweenSlot> slot) : _slot(std::move(slot)) {}
    detail::Node* NodePtr() const;
    Self& Me() { return static_cast<Self&>(*this); }
    Self& SetCallback(std::function<void()> detail::Node::*slot, std::function<void()> callback);
    Self& Send(detail::ControlOp op);

    std::shared_ptr<detail::TweenSlot> _slot;

    friend class TweenManager;
    friend class Sequence;
};

// Handle of a value tween or delay.
class Tween : public TweenControl<Tween> {
public:
    Tween() = default;

    // Start from `value` instead of the value read when the tween starts; `setNow` applies it
    // at once. The value's type must match the tween's (int and float convert).
    Tween& From(float value, bool setNow = true);
    Tween& From(int value, bool setNow = true);
    Tween& From(Vec2 value, bool setNow = true);
    Tween& From(Vec3 value, bool setNow = true);
    Tween& From(Quat value, bool setNow = true);
    Tween& From(Color value, bool setNow = true);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);

private:
    explicit Tween(std::shared_ptr<detail::TweenSlot> slot) : TweenControl(std::move(slot)) {}
    friend class TweenManager;
    friend class Sequence;
};

}  // namespace engine
