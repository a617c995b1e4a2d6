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
    std::stable_sort(_order.begin(), _order.end(),
                     [this](size_t a, size_t b) { return _items[a].start < _items[b].start; });
    if (loops < 0 && _duration <= 0.0) {
        Log::Warning("tween: an endless sequence of zero length plays once");
        loops = 1;
    }
}

double SequenceNode::TauAt(long long loop, double fraction) const {
    const bool backward = loopType == LoopType::Yoyo && loop % 2 == 1;
    const float u = static_cast<float>(backward ? 1.0 - fraction : fraction);
    return static_cast<double>(EaseValue(ease, u)) * _duration;
}

void SequenceNode::Goto(double at, bool fire) {
    if (!initialized) {
        Initialize();
        initialized = true;
    }
    if (fire && !startFired) {
        startFired = true;
        Fire(onStart, "OnStart");
        if (killed) return;
    }
    const double total = TotalDuration();
    at = std::clamp(at, 0.0, total);
    if (at < position) {
        GoBack(at, fire);
        return;
    }
    const double d = _duration;
    long long passes = 0;
    while (true) {
        const int count = EffectiveLoops();
        const bool last = count > 0 && _loop >= count - 1;
        const double loopEnd = last ? total : static_cast<double>(_loop + 1) * d;
        if (at < loopEnd) {
            position = at;
            DriveTo(TauAt(_loop, (at - static_cast<double>(_loop) * d) / d), fire);
            break;
        }
        DriveTo(TauAt(_loop, 1.0), fire);
        if (killed) return;
        position = loopEnd;
        completedLoops = static_cast<int>(std::min<long long>(_loop + 1, kIntMax));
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
        ++_loop;
        if (++passes > kMaxPassesPerStep && d > 0.0) {
            _loop = std::max(_loop, static_cast<long long>(std::floor(at / d)));
            if (count > 0) _loop = std::min<long long>(_loop, count - 1);
            completedLoops = static_cast<int>(std::min<long long>(_loop, kIntMax));
            passes = 0;
        }
        if (loopType == LoopType::Yoyo) {
            DriveTo(TauAt(_loop, 0.0), false);
        } else {
            RewindChildren();
        }
        if (loopType != LoopType::Yoyo || _loop % 2 == 0) Rearm();
        if (d > 0.0 && at == loopEnd) {
            position = at;
            break;
        }
    }
    if (fire && !killed) Fire(onUpdate, "OnUpdate");
}

// Only reached when an outer sequence or this sequence's ease plays it backwards.
void SequenceNode::GoBack(double at, bool fire) {
    const LoopPoint point = Locate(at);
    if (point.loop != _loop) {
        // Another pass: rebuild its state silently from the start.
        RewindChildren();
        _loop = point.loop;
        if (loopType == LoopType::Yoyo && _loop % 2 == 1) DriveTo(_duration, false);
        Rearm();
    }
    position = at;
    completedLoops = static_cast<int>(std::min<long long>(point.loop, kIntMax));
    complete = false;
    DriveTo(static_cast<double>(EaseValue(ease, point.u)) * _duration, fire);
    if (fire && !killed) Fire(onUpdate, "OnUpdate");
}

void SequenceNode::DriveTo(double tau, bool fire) {
    tau = std::clamp(tau, 0.0, _duration);
    if (tau >= _tau) {
        for (size_t index : _order) {
            Item& item = _items[index];
            if (!item.callback || item.fired || item.start > tau) continue;
            DriveChildren(item.start, fire);
            if (killed) return;
            item.fired = true;
            _tau = item.start;
            if (fire) {
                Fire(item.callback, "sequence callback");
                if (killed) return;
            }
        }
    }
    DriveChildren(tau, fire);
}

void SequenceNode::DriveChildren(double tau, bool fire) {
    if (tau >= _tau) {
        for (size_t index : _order) {
            if (!DriveChild(_items[index], tau, fire)) return;
        }
    } else {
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
    if (!child.initialized && tau < reach) return true;
    if (child.LinkExpired()) {
        manager->KillNode(child);
        return !killed;
    }
    const double local = std::clamp(tau - reach, 0.0, child.TotalDuration());
    if (child.initialized && child.position == local) return true;
    child.Goto(local, fire);
    return !killed;
}

void SequenceNode::RewindChildren() {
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
    const double start = at < 0.0 ? _duration : at;
    _duration = std::max(_duration, start);
    _items.push_back(Item{.start = start, .callback = std::move(callback)});
}

void SequenceNode::AppendInterval(double seconds) { _duration += std::max(0.0, seconds); }

void SequenceNode::PrependInterval(double seconds) { Shift(std::max(0.0, seconds)); }

}  // namespace engine::detail
