/*
 * Plays child tweens and callbacks on one timeline. Goto walks forward pass by pass, while GoBack
 * handles earlier positions; both use TauAt to turn an offset in a pass into timeline time and
 * DriveTo to bring the items there. DriveChild then gives a child its local position through the
 * child's own Goto, and that child may itself be a sequence. _loop, _tau and _passDone record
 * where the children stand. Items must be added before the first start, because Initialize builds
 * the play order once.
 */
#include "engine/tween/internal/SequenceNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine::detail {
namespace {
// Beyond this many whole passes in one step the sequence skips ahead without callbacks.
constexpr long long kMaxPassesPerStep = 1000;
constexpr long long kIntMax = std::numeric_limits<int>::max();
}  // namespace

void SequenceNode::Initialize() {
    _order.resize(_items.size());
    for (size_t i = 0; i < _order.size(); ++i) _order[i] = i;
    // Only indices are sorted. The sort is stable, so items with equal start times keep the order
    // in which they were added.
    std::stable_sort(_order.begin(), _order.end(),
                     [this](size_t a, size_t b) { return _items[a].start < _items[b].start; });
    // With passes of zero length and no last one, the loop in Goto would never end.
    if (loops < 0 && _duration <= 0.0) {
        Log::Warning("tween: an endless sequence of zero length plays once");
        loops = 1;
    }
}

double SequenceNode::TauAt(long long loop, double offset) const {
    // Mirrored before easing, so a backward pass retraces the same curve: in a 4 s pass, offset 1
    // becomes 3.
    const bool backward = loopType == LoopType::Yoyo && loop % 2 == 1;
    const double t = backward ? _duration - offset : offset;
    // Linear stays in seconds so children land exactly on their own times.
    if (ease.ease == Ease::Linear || _duration <= 0.0) return t;
    return static_cast<double>(EaseValue(ease, static_cast<float>(t / _duration))) * _duration;
}

void SequenceNode::Goto(double at, bool fire) {
    if (!BeginGoto(at, fire)) return;
    const double total = TotalDuration();
    if (at < position) {
        GoBack(at, fire);
        return;
    }
    const double d = _duration;
    long long passes = 0;
    while (true) {
        if (_passDone) BeginPass(_loop + 1);
        const int count = EffectiveLoops();
        const bool last = count > 0 && _loop >= count - 1;
        const double passStart = static_cast<double>(_loop) * d;
        // The last pass ends at total itself, since `at` is clamped to it and passStart + d could
        // round to something just above it.
        const double loopEnd = last ? total : passStart + d;
        if (at < loopEnd) {
            position = at;
            DriveTo(TauAt(_loop, at - passStart), fire);
            break;
        }
        // A pass that is crossed is driven to its end, so a long step still runs its callbacks:
        // with 1 s passes, 0 to 2.5 finishes two passes, then puts the third at 0.5.
        DriveTo(TauAt(_loop, d), fire);
        if (killed) return;
        position = loopEnd;
        completedLoops = static_cast<int>(std::min<long long>(_loop + 1, kIntMax));
        _passDone = true;
        if (last) {
            if (!complete) {
                complete = true;
                if (fire) {
                    Fire(onUpdate, "OnUpdate");
                    if (killed) return;
                    Fire(onStepComplete, "OnStepComplete");
                    if (killed) return;
                    Fire(onComplete, "OnComplete");
                }
            }
            return;
        }
        if (fire) {
            Fire(onStepComplete, "OnStepComplete");
            if (killed) return;
        }
        // Resting exactly on the boundary shows the end of this pass.
        if (d > 0.0 && at == loopEnd) break;
        if (++passes > kMaxPassesPerStep && d > 0.0) {
            // In an endless sequence with 0.5 s passes, a step from 0 to 1000.25 jumps to pass
            // 2000 and goes on from there at offset 0.25.
            long long skipTo = static_cast<long long>(std::floor(at / d));
            if (count > 0) skipTo = std::min<long long>(skipTo, count - 1);
            if (skipTo > _loop + 1) {
                BeginPass(skipTo);
                completedLoops = static_cast<int>(std::min<long long>(skipTo, kIntMax));
            }
            passes = 0;
        }
    }
    if (fire && !killed) Fire(onUpdate, "OnUpdate");
}

// Moves the children to the start of pass `loop`.
void SequenceNode::BeginPass(long long loop) {
    _passDone = false;
    _loop = loop;
    if (loopType == LoopType::Yoyo) {
        DriveTo(TauAt(_loop, 0.0), false);
    } else {
        RewindChildren();
    }
    // Must follow the silent DriveTo, which marks callbacks at time 0 as fired. Backward passes
    // are not rearmed, so a callback runs once per round trip.
    if (loopType != LoopType::Yoyo || _loop % 2 == 0) Rearm();
}

// Only reached when an outer sequence or this sequence's ease plays it backwards.
void SequenceNode::GoBack(double at, bool fire) {
    const LoopPoint point = Locate(at);
    _passDone = false;
    if (point.loop != _loop) {
        // Another pass: rebuild its state silently from the start.
        RewindChildren();
        Rearm();
        BeginPass(point.loop);
    }
    position = at;
    completedLoops = static_cast<int>(std::min<long long>(point.loop, kIntMax));
    complete = false;
    const double offset =
        std::clamp(at - static_cast<double>(point.loop) * _duration, 0.0, _duration);
    DriveTo(TauAt(point.loop, offset), fire);
    if (fire && !killed) Fire(onUpdate, "OnUpdate");
}

void SequenceNode::DriveTo(double tau, bool fire) {
    tau = std::clamp(tau, 0.0, _duration);
    if (tau >= _tau) {
        // Stops at each due callback so it sees the children at its own time: with a callback at 1
        // and a step to 1.5, they go to 1, the callback runs, then they go to 1.5.
        for (size_t k = 0; k < _order.size(); ++k) {
            Item& item = _items[_order[k]];
            if (!item.callback || item.fired || item.start > tau) continue;
            // Children placed at the callback's time after it was added start after it runs.
            DriveChildren(item.start, fire, k);
            if (killed) return;
            item.fired = true;
            if (fire) {
                Fire(item.callback, "sequence callback");
                if (killed) return;
            }
        }
    }
    DriveChildren(tau, fire, _order.size());
}

void SequenceNode::DriveChildren(double tau, bool fire, size_t limit) {
    if (tau >= _tau) {
        for (size_t k = 0; k < limit; ++k) {
            if (!DriveChild(_items[_order[k]], tau, fire)) return;
        }
    } else {
        // Reverse order going backwards, so where two children drive one value the earlier one
        // writes last.
        for (auto it = _order.rbegin(); it != _order.rend(); ++it) {
            if (!DriveChild(_items[*it], tau, fire)) return;
        }
    }
    _tau = tau;
}

bool SequenceNode::DriveChild(Item& item, double tau, bool fire) {
    if (!item.child || item.child->killed) return true;
    Node& child = *item.child;
    const double reach = item.start + child.delay;
    // An unstarted child is left alone until its start plus delay, so its start values are read
    // only then.
    if (!child.initialized && tau < reach) return true;
    if (child.LinkExpired()) {
        manager->KillNode(child);
        return !killed;
    }
    const double local = std::clamp(tau - reach, 0.0, child.TotalDuration());
    // A child that has not moved is skipped, so finished ones fire no more OnUpdate.
    if (child.initialized && child.position == local) return true;
    child.Goto(local, fire);
    return !killed;
}

void SequenceNode::RewindChildren() {
    // Latest first: if A moves a value from 0 to 1 and B then from 1 to 2, resetting B gives 1 and
    // then A gives 0.
    for (auto it = _order.rbegin(); it != _order.rend(); ++it) {
        Item& item = _items[*it];
        if (!item.child || item.child->killed || !item.child->initialized) continue;
        if (item.child->LinkExpired()) {
            manager->KillNode(*item.child);
            if (killed) return;
            continue;
        }
        item.child->ResetToStart();
    }
    _tau = 0;
}

void SequenceNode::Rearm() {
    for (Item& item : _items) item.fired = false;
}

void SequenceNode::ResetToStart() {
    position = 0;
    completedLoops = 0;
    complete = false;
    startFired = false;
    _loop = 0;
    _passDone = false;
    RewindChildren();
    Rearm();
}

void SequenceNode::ForEachChild(const std::function<void(Node&)>& fn) {
    for (Item& item : _items) {
        if (item.child) fn(*item.child);
    }
}

void SequenceNode::Shift(double seconds) {
    for (Item& item : _items) item.start += seconds;
    _duration += seconds;
    _lastStart += seconds;
}

void SequenceNode::Add(std::unique_ptr<Node> child, SequencePlace place, double at) {
    const double length = child->FullLength();
    double start = 0;
    switch (place) {
        case SequencePlace::Append:
            // With a duration of 3, appending a 2 s child starts it at 3 and makes the duration 5;
            // a Join after it also starts at 3.
            start = _duration;
            break;
        case SequencePlace::Prepend:
            Shift(length);
            start = 0;
            break;
        case SequencePlace::Join:
            start = _lastStart;
            break;
        case SequencePlace::Insert:
            start = std::max(0.0, at);
            break;
    }
    _lastStart = start;
    _duration = std::max(_duration, start + length);
    child->parent = this;
    _items.push_back(Item{.start = start, .child = std::move(child)});
}

void SequenceNode::AddCallback(std::function<void()> callback, double at) {
    // A negative time means the current end. _lastStart is left alone, so Join still refers to the
    // last added tween.
    const double start = at < 0.0 ? _duration : at;
    _duration = std::max(_duration, start);
    _items.push_back(Item{.start = start, .callback = std::move(callback)});
}

void SequenceNode::AppendInterval(double seconds) {
    _duration += std::max(0.0, seconds);
}

void SequenceNode::PrependInterval(double seconds) {
    Shift(std::max(0.0, seconds));
}

}  // namespace engine::detail
