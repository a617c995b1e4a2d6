/*
 * Implements the handles through which callers configure and control tweens. A handle holds a
 * shared slot, and NodePtr looks up the node behind it on every call, so all copies of a handle
 * see the tween die together and later calls do nothing. Settings and callbacks are written
 * straight into the node, whereas control requests and kills go to the node's manager. The shared
 * members are templates defined here and instantiated for both handle types, with the calls
 * special to value tweens at the end.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/internal/Node.h"

namespace engine {

using detail::ControlOp;
using detail::Node;

namespace {

bool IsBack(Ease e) {
    return e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack;
}

// Timing of a tween inside a sequence is fixed when it is added.
bool TimingLocked(const Node& node, const char* what) {
    // Having a parent is what marks a node as part of a sequence. The caller must leave the node
    // untouched when this returns true.
    if (!node.parent) return false;
    Log::Warning(std::string("tween: ") + what + " of a tween inside a sequence is ignored");
    return true;
}

// Walks up through nested sequences to the outermost one, whose play state governs everything
// inside it. A tween on its own is its own root.
const Node& Root(const Node& node) {
    const Node* n = &node;
    while (n->parent) n = n->parent;
    return *n;
}

}  // namespace

template <class Self>
Node* TweenControl<Self>::NodePtr() const {
    // Null both for a default-constructed handle, which has no slot, and for one whose slot has
    // lost its node. Don't hold the result across a call that may run callbacks or kill the tween;
    // ask again, as Kill does.
    return _slot ? _slot->node : nullptr;
}

template <class Self>
Self& TweenControl<Self>::SetEase(Ease ease) {
    return SetEase(EaseCurve{.ease = ease});
}

template <class Self>
Self& TweenControl<Self>::SetEase(Ease ease, float overshootOrAmplitude) {
    // The one number means overshoot for the Back curves and amplitude for the others, where only
    // the Elastic ones read it. SetEase(Ease::OutBack, 3) thus sets overshoot 3 and leaves
    // amplitude at 1.
    EaseCurve curve{.ease = ease};
    if (IsBack(ease)) {
        curve.overshoot = overshootOrAmplitude;
    } else {
        curve.amplitude = overshootOrAmplitude;
    }
    return SetEase(curve);
}

template <class Self>
Self& TweenControl<Self>::SetEase(Ease ease, float amplitude, float period) {
    return SetEase(EaseCurve{.ease = ease, .amplitude = amplitude, .period = period});
}

template <class Self>
Self& TweenControl<Self>::SetEase(const EaseCurve& curve) {
    // Replaces the whole curve, so shape values from an earlier SetEase are lost, not merged.
    if (Node* n = NodePtr()) n->ease = curve;
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetLoops(int count, LoopType type) {
    Node* n = NodePtr();
    if (!n || TimingLocked(*n, "SetLoops")) return Me();
    // Stores either -1 for endless or a count of at least 1: 0 becomes 1, -5 becomes -1 and 3
    // stays 3.
    n->loops = count == 0 ? 1 : (count < 0 ? -1 : count);
    n->loopType = type;
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetDelay(float seconds) {
    Node* n = NodePtr();
    if (!n || TimingLocked(*n, "SetDelay")) return Me();
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Warning("tween: delay must be >= 0; using 0");
        seconds = 0.0f;
    }
    n->delay = seconds;
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetUpdate(bool unscaledTime) {
    if (Node* n = NodePtr()) n->unscaled = unscaledTime;
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetAutoKill(bool autoKill) {
    if (Node* n = NodePtr()) n->autoKill = autoKill;
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetTarget(const void* target) {
    if (Node* n = NodePtr()) n->target = target;
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetLink(std::weak_ptr<const void> token) {
    return SetLink(std::move(token), {}, LinkBehaviour::KillWhenGone);
}

template <class Self>
Self& TweenControl<Self>::SetLink(std::weak_ptr<const void> token, std::function<bool()> isActive,
                                  LinkBehaviour behaviour) {
    Node* n = NodePtr();
    if (!n) return Me();
    // Only a warning: the link is still stored below, active test and behaviour included.
    if (n->parent && isActive && behaviour != LinkBehaviour::KillWhenGone) {
        Log::Warning("tween: an active-state link inside a sequence only kills when gone");
    }
    // A default weak_ptr reports itself expired too, so the token alone could not tell a node
    // without a link from one whose owner has gone.
    n->hasLink = true;
    n->link = std::move(token);
    n->isActive = std::move(isActive);
    n->linkBehaviour = behaviour;
    return Me();
}

template <class Self>
Self& TweenControl<Self>::SetCallback(std::function<void()> Node::*slot,
                                      std::function<void()> callback) {
    // `slot` picks which of the node's callbacks to set. The new one replaces the old, so each
    // event holds a single callback, and an empty function clears it.
    if (Node* n = NodePtr()) n->*slot = std::move(callback);
    return Me();
}
template <class Self>
Self& TweenControl<Self>::OnStart(std::function<void()> callback) {
    return SetCallback(&Node::onStart, std::move(callback));
}
template <class Self>
Self& TweenControl<Self>::OnUpdate(std::function<void()> callback) {
    return SetCallback(&Node::onUpdate, std::move(callback));
}
template <class Self>
Self& TweenControl<Self>::OnStepComplete(std::function<void()> callback) {
    return SetCallback(&Node::onStepComplete, std::move(callback));
}
template <class Self>
Self& TweenControl<Self>::OnComplete(std::function<void()> callback) {
    return SetCallback(&Node::onComplete, std::move(callback));
}
template <class Self>
Self& TweenControl<Self>::OnKill(std::function<void()> callback) {
    return SetCallback(&Node::onKill, std::move(callback));
}

template <class Self>
Self& TweenControl<Self>::Send(ControlOp op) {
    if (Node* n = NodePtr()) n->manager->Control(*n, op);
    return Me();
}
template <class Self>
Self& TweenControl<Self>::Pause() {
    return Send(ControlOp::Pause);
}
template <class Self>
Self& TweenControl<Self>::Play() {
    return Send(ControlOp::Play);
}
template <class Self>
Self& TweenControl<Self>::TogglePause() {
    return Send(ControlOp::Toggle);
}
template <class Self>
Self& TweenControl<Self>::Restart(bool includeDelay) {
    return Send(includeDelay ? ControlOp::Restart : ControlOp::RestartNoDelay);
}
template <class Self>
Self& TweenControl<Self>::Rewind() {
    return Send(ControlOp::Rewind);
}
template <class Self>
Self& TweenControl<Self>::Complete() {
    return Send(ControlOp::Complete);
}

template <class Self>
void TweenControl<Self>::Kill(bool complete) {
    Node* n = NodePtr();
    if (!n) return;
    // Kept in a local because completing can run callbacks or auto-kill the tween, after which `n`
    // may no longer be valid.
    TweenManager* manager = n->manager;
    // A tween inside a sequence is not completed first, as its position belongs to the parent's
    // timeline; it goes straight to the kill.
    if (complete && !n->parent) manager->Control(*n, ControlOp::Complete);
    // Looks the node up again, so a tween that died while completing is not killed twice.
    if (Node* alive = NodePtr()) manager->KillNode(*alive);
}

template <class Self>
bool TweenControl<Self>::IsActive() const {
    return NodePtr() != nullptr;
}

template <class Self>
bool TweenControl<Self>::IsPlaying() const {
    const Node* n = NodePtr();
    if (!n || n->complete) return false;
    // A tween in a sequence needs two things: it must not be complete itself, and its outermost
    // sequence must be running. Its own `playing` flag is not consulted.
    const Node& root = Root(*n);
    return root.playing && !root.complete && !root.heldInactive;
}

template <class Self>
bool TweenControl<Self>::IsComplete() const {
    const Node* n = NodePtr();
    return n && n->complete;
}

template <class Self>
float TweenControl<Self>::Elapsed(bool includeLoops) const {
    const Node* n = NodePtr();
    if (!n) return 0.0f;
    if (includeLoops) return static_cast<float>(n->position);
    const double d = n->LoopDuration();
    // A pass without length has no time within it, so it reads as 0.
    if (d <= 0.0) return 0.0f;
    // Takes the passes already done off the total: with 2-second loops, position 5 in loop 2 gives
    // 5 - 2 * 2 = 1. The max below turns a tiny negative from rounding into 0.
    const double within = n->position - static_cast<double>(n->Locate(n->position).loop) * d;
    return static_cast<float>(std::max(0.0, within));
}

template <class Self>
float TweenControl<Self>::Duration(bool includeLoops) const {
    const Node* n = NodePtr();
    if (!n) return 0.0f;
    return static_cast<float>(includeLoops ? n->TotalDuration() : n->LoopDuration());
}

template <class Self>
int TweenControl<Self>::CompletedLoops() const {
    const Node* n = NodePtr();
    return n ? n->completedLoops : 0;
}

// The member bodies are visible only in this source file, so these two lines supply the code that
// other files link against. They must follow the definitions, and a further handle type would need
// its own line.
template class TweenControl<Tween>;
template class TweenControl<Sequence>;

namespace {
Tween& ApplyFrom(Tween& tween, Node* n, const detail::TweenValue& value, bool setNow) {
    // A dead handle passes quietly; the warning is only for a live node that refused the value.
    if (n && !n->SetFrom(value, setNow)) {
        Log::Warning("tween: From ignored (the value type does not fit or the tween has started)");
    }
    return tween;
}
}  // namespace

Tween& Tween::From(float v, bool setNow) {
    return ApplyFrom(*this, NodePtr(), v, setNow);
}
Tween& Tween::From(int v, bool setNow) {
    return ApplyFrom(*this, NodePtr(), v, setNow);
}
Tween& Tween::From(Vec2 v, bool setNow) {
    return ApplyFrom(*this, NodePtr(), v, setNow);
}
Tween& Tween::From(Vec3 v, bool setNow) {
    return ApplyFrom(*this, NodePtr(), v, setNow);
}
Tween& Tween::From(Quat v, bool setNow) {
    return ApplyFrom(*this, NodePtr(), v, setNow);
}
Tween& Tween::From(Color v, bool setNow) {
    return ApplyFrom(*this, NodePtr(), v, setNow);
}

Tween& Tween::SetRelative(bool relative) {
    Node* n = NodePtr();
    // A refusal is logged whichever way the flag is set, so SetRelative(false) on a plain delay
    // warns as well.
    if (n && !n->SetRelative(relative)) Log::Warning("tween: SetRelative needs a value tween");
    return *this;
}

}  // namespace engine
