#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <variant>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class TweenManager;

namespace detail {

// What handles point at; `node` is cleared when the tween is killed.
struct TweenSlot {
    Node* node = nullptr;
};

enum class ControlOp : int { None, Pause, Play, Toggle, Restart, RestartNoDelay, Rewind, Complete };

using TweenValue = std::variant<float, int, Vec2, Vec3, Quat, Color>;

// Where a position (seconds within all loops) falls.
struct LoopPoint {
    long long loop = 0;
    float u = 0;  // 0..1 through that loop, already reversed for a backward pass
};

// One tween or sequence: its settings, its play state and its callbacks.
class Node {
public:
    virtual ~Node();  // clears the handle slot

    virtual double LoopDuration() const = 0;
    // Captures start values; called once, when the tween first starts.
    virtual void Initialize() {}
    // Moves to `position` (seconds within all loops) and applies the values there; `fire`
    // runs callbacks. Sets `complete` at the end of the last loop.
    virtual void Goto(double position, bool fire);
    // Back to position 0 with start values applied, no callbacks.
    virtual void ResetToStart();
    // Applies the value at a point of the timeline (nothing for a plain wait).
    virtual void ApplyAt(const LoopPoint&) {}
    virtual bool SetFrom(const TweenValue&, bool /*setNow*/) { return false; }
    virtual bool SetRelative(bool) { return false; }
    virtual void ForEachChild(const std::function<void(Node&)>&) {}

    double TotalDuration() const;  // all loops, infinity when endless
    double FullLength() const { return delay + TotalDuration(); }
    int EffectiveLoops() const { return completeCap > 0 ? completeCap : loops; }
    // A position exactly between two passes belongs to the earlier one (shows its end).
    LoopPoint Locate(double position) const;
    bool LinkExpired() const { return hasLink && link.expired(); }
    // Common start of Goto: first-start work, OnStart, clamping; false if killed meanwhile.
    bool BeginGoto(double& at, bool fire);
    // Runs a callback; an exception is logged and swallowed so the update goes on.
    static void Fire(const std::function<void()>& callback, std::string_view what);

    TweenManager* manager = nullptr;
    Node* parent = nullptr;  // owning sequence
    std::shared_ptr<TweenSlot> slot;

    EaseCurve ease;
    int loops = 1;
    int completeCap = 0;  // loops forced by completing an endless tween
    LoopType loopType = LoopType::Restart;
    float delay = 0;  // seconds
    bool unscaled = false;
    bool autoKill = true;
    const void* target = nullptr;
    bool hasLink = false;
    std::weak_ptr<const void> link;
    std::function<bool()> isActive;
    LinkBehaviour linkBehaviour = LinkBehaviour::KillWhenGone;

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    double position = 0;  // seconds within all loops
    float delayElapsed = 0;
    int completedLoops = 0;
    bool initialized = false;
    bool startFired = false;
    bool complete = false;
    bool killed = false;
    bool playing = true;
    bool heldInactive = false;
    bool busy = false;
    ControlOp pending = ControlOp::None;
};

}  // namespace detail
}  // namespace engine
