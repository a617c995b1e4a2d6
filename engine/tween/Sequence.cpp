/*
 * Builds a timeline through its handle. Tweens and nested sequences go through Add to the
 * manager's Adopt, while intervals and callbacks go straight to the sequence node once Building
 * has confirmed that it has not started. Every call returns the same handle, so chains keep
 * working when a step is refused or the handle is dead.
 */
#include "engine/tween/Sequence.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/internal/SequenceNode.h"

namespace engine {

using detail::SequenceNode;
using detail::SequencePlace;

namespace {

// The sequence node if it can still be built, else null (with a log line).
SequenceNode* Building(detail::Node* node) {
    // A null node casts to null as well, so a dead handle is passed over without a log line; only
    // a started sequence is reported.
    auto* seq = dynamic_cast<SequenceNode*>(node);
    if (!seq) return nullptr;
    if (seq->initialized) {
        Log::Error("tween: sequence: cannot change after it has started");
        return nullptr;
    }
    return seq;
}

double SafeTime(float seconds, const char* what) {
    // NaN, infinity and negative values all become 0, so one bad number cannot spoil the times
    // computed from it.
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Log::Warning(std::string("tween: sequence: ") + what + " must be >= 0; using 0");
    return 0.0;
}

}  // namespace

// A dead sequence is ignored silently, but a dead child is logged, since the timeline would
// otherwise lack a piece with no hint why. `place` crosses to Adopt as a plain int, so the order
// of the Place enumerators is part of that call.
Sequence& Sequence::Add(const std::shared_ptr<detail::TweenSlot>& child, Place place, float at) {
    detail::Node* n = NodePtr();
    if (!n) return *this;
    detail::Node* c = child ? child->node : nullptr;
    if (!c) {
        Log::Warning("tween: sequence: cannot add a dead or empty tween");
        return *this;
    }
    n->manager->Adopt(*n, *c, static_cast<int>(place), at);
    return *this;
}

Sequence& Sequence::Append(const Tween& t) {
    // The time is only a filler here; of the public calls, just Insert passes a real one.
    return Add(t._slot, Place::Append, 0);
}
Sequence& Sequence::Append(const Sequence& s) {
    return Add(s._slot, Place::Append, 0);
}
Sequence& Sequence::Prepend(const Tween& t) {
    return Add(t._slot, Place::Prepend, 0);
}
Sequence& Sequence::Prepend(const Sequence& s) {
    return Add(s._slot, Place::Prepend, 0);
}
Sequence& Sequence::Join(const Tween& t) {
    return Add(t._slot, Place::Join, 0);
}
Sequence& Sequence::Join(const Sequence& s) {
    return Add(s._slot, Place::Join, 0);
}
Sequence& Sequence::Insert(float at, const Tween& t) {
    return Add(t._slot, Place::Insert, static_cast<float>(SafeTime(at, "insert time")));
}
Sequence& Sequence::Insert(float at, const Sequence& s) {
    return Add(s._slot, Place::Insert, static_cast<float>(SafeTime(at, "insert time")));
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (SequenceNode* seq = Building(NodePtr())) seq->AppendInterval(SafeTime(seconds, "interval"));
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (SequenceNode* seq = Building(NodePtr())) {
        seq->PrependInterval(SafeTime(seconds, "interval"));
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // -1 marks a callback with no time of its own. It cannot clash with InsertCallback, whose
    // times come out of SafeTime and are never negative.
    if (SequenceNode* seq = Building(NodePtr())) seq->AddCallback(std::move(callback), -1.0);
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    if (SequenceNode* seq = Building(NodePtr())) {
        seq->AddCallback(std::move(callback), SafeTime(at, "callback time"));
    }
    return *this;
}

}  // namespace engine
