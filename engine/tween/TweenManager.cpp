/*
 * Steps root tweens once per frame, applies control ops and handles killing. Update passes each
 * live root to Advance, which turns frame time into a target position for Run; Run keeps a node
 * from being re-entered and hands the work to Execute, which calls Goto or ApplyOp and kills the
 * tween if that throws. Killing only marks a node and clears its handle slot. Sweep frees the
 * memory later, and only while _depth is 0, so node pointers held further up the call stack
 * survive a kill made in a callback.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/internal/SequenceNode.h"
#include "engine/tween/internal/Shapes.h"

namespace engine {

using detail::ControlOp;
using detail::Node;

namespace {

// Positions this close to the end count as the end, so float steps that sum to a hair
// under the duration still finish on that frame.
constexpr double kEndSnap = 1e-6;

}  // namespace

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Main() {
    static TweenManager instance;
    return instance;
}

std::shared_ptr<detail::TweenSlot> TweenManager::Register(std::unique_ptr<Node> node) {
    node->manager = this;
    node->ease.ease = _defaultEase;
    node->autoKill = _defaultAutoKill;
    auto slot = std::make_shared<detail::TweenSlot>();
    slot->node = node.get();
    node->slot = slot;
    _roots.push_back(std::move(node));
    return slot;
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    if (_depth > 0) {
        Log::Error("tween: Update called from inside a tween call; ignored");
        return;
    }
    auto sanitize = [this](float dt) {
        if (std::isfinite(dt) && dt >= 0.0f) return dt;
        if (!_warnedBadDt) {
            Log::Warning("tween: negative or non-finite frame time read as 0");
            _warnedBadDt = true;
        }
        return 0.0f;
    };
    scaledDt = sanitize(scaledDt);
    unscaledDt = sanitize(unscaledDt);
    // Drops roots killed or adopted since the last update. No erase can happen during the pass
    // below, because _depth is raised, so the indices stay valid.
    Sweep();
    ++_depth;
    // Tweens created during this pass land past `count` and wait for the next update.
    const size_t count = _roots.size();
    for (size_t i = 0; i < count; ++i) {
        // Looked up by index each time because a callback may create a tween and make _roots
        // reallocate. The entry is null if Adopt has moved the node into a sequence.
        Node* node = _roots[i].get();
        if (node && !node->killed) Advance(*node, scaledDt, unscaledDt);
    }
    --_depth;
    Sweep();
}

void TweenManager::Advance(Node& node, float scaledDt, float unscaledDt) {
    if (!CheckLink(node)) return;
    if (!node.playing || node.complete) return;
    float dt = node.unscaled ? unscaledDt : scaledDt;
    if (node.delayElapsed < node.delay) {
        node.delayElapsed += dt;
        if (node.delayElapsed < node.delay) return;
        // The part of the frame left after the delay is played at once: with a delay of 0.5, 0.4
        // already elapsed and a step of 0.25, the tween starts at 0.15.
        dt = node.delayElapsed - node.delay;
        node.delayElapsed = node.delay;
    }
    // With no time passed, a started tween has nothing to do and gets no OnUpdate. An
    // uninitialized one goes on, to capture its start values and fire OnStart.
    if (dt == 0.0f && node.initialized) return;
    double target = node.position + dt;
    const double total = node.TotalDuration();
    if (std::isfinite(total) && target < total && total - target < kEndSnap) target = total;
    Run(node, ControlOp::None, target);
}

bool TweenManager::CheckLink(Node& node) {
    if (node.LinkExpired()) {
        KillNode(node);
        return false;
    }
    if (!node.isActive || node.linkBehaviour == LinkBehaviour::KillWhenGone) return true;
    bool active = true;
    try {
        active = node.isActive();
    } catch (...) {
        Log::Error("tween: link active-state query threw; treated as active");
    }
    if (!active) {
        if (node.linkBehaviour == LinkBehaviour::KillWhenInactive) {
            KillNode(node);
        } else {
            node.heldInactive = true;
        }
        return false;
    }
    if (node.heldInactive) {
        node.heldInactive = false;
        if (node.linkBehaviour == LinkBehaviour::RestartWhenActive) {
            Run(node, ControlOp::Restart, 0);
            // Skips this frame's step, so the restarted tween first moves on the next update.
            // Restart also sets playing, so a paused tween resumes.
            return false;
        }
    }
    return true;
}

void TweenManager::Control(Node& node, ControlOp op) {
    if (node.killed) return;
    if (node.parent) {
        Log::Warning("tween: control calls on a tween inside a sequence are ignored");
        return;
    }
    switch (op) {
        case ControlOp::Pause:
            node.playing = false;
            return;
        case ControlOp::Play:
            node.playing = !node.complete;
            return;
        case ControlOp::Toggle:
            node.playing = !node.playing && !node.complete;
            return;
        default:
            Run(node, op, 0);
            return;
    }
}

void TweenManager::Run(Node& node, ControlOp op, double target) {
    // Reached when a callback controls the tween that is running it. Only the latest op is kept,
    // so Restart followed by Complete leaves Complete; a plain step is dropped.
    if (node.busy) {
        if (op != ControlOp::None) node.pending = op;
        return;
    }
    Execute(node, op, target);
    // A callback may have asked for a restart or completion of this very tween.
    for (int guard = 0; guard < 8 && !node.killed && node.pending != ControlOp::None; ++guard) {
        const ControlOp next = node.pending;
        node.pending = ControlOp::None;
        Execute(node, next, 0);
    }
    node.pending = ControlOp::None;
    // Checked after the pending ops, so a tween restarted from its own OnComplete survives.
    // Finished children are kept because their sequence may rewind or replay them.
    if (!node.killed && node.complete && node.autoKill && !node.parent) KillNode(node);
}

void TweenManager::Execute(Node& node, ControlOp op, double target) {
    node.busy = true;
    ++_depth;
    try {
        if (op == ControlOp::None) {
            node.Goto(target, true);
        } else {
            ApplyOp(node, op);
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("tween: getter or setter threw, tween killed: ") + e.what());
        KillNode(node);
    } catch (...) {
        Log::Error("tween: getter or setter threw, tween killed");
        KillNode(node);
    }
    --_depth;
    node.busy = false;
}

void TweenManager::ApplyOp(Node& node, ControlOp op) {
    if (node.LinkExpired()) {
        KillNode(node);
        return;
    }
    switch (op) {
        case ControlOp::Restart:
        case ControlOp::RestartNoDelay:
        case ControlOp::Rewind:
            // Undoes the cap set by Complete, so an endless tween is endless again.
            node.completeCap = 0;
            node.ResetToStart();
            node.delayElapsed = op == ControlOp::RestartNoDelay ? node.delay : 0.0f;
            node.playing = op != ControlOp::Rewind;
            return;
        case ControlOp::Complete:
            if (node.complete) return;
            node.delayElapsed = node.delay;
            // An endless tween finishes at the end of its current pass: after 3 completed loops
            // the cap becomes 4 and TotalDuration is 4 passes.
            if (node.EffectiveLoops() < 0) node.completeCap = node.completedLoops + 1;
            node.Goto(node.TotalDuration(), true);
            return;
        default:
            return;
    }
}

void TweenManager::KillNode(Node& node) {
    if (node.killed) return;
    // Set before OnKill fires, so a kill from inside that callback returns at once. The slot is
    // cleared first too, so handles already read null there.
    node.killed = true;
    if (node.slot) node.slot->node = nullptr;
    Node::Fire(node.onKill, "OnKill");
    node.ForEachChild([this](Node& child) { KillNode(child); });
    if (!node.parent) _needsSweep = true;
}

void TweenManager::Sweep() {
    if (!_needsSweep || _depth > 0) return;
    _needsSweep = false;
    std::erase_if(_roots, [](const std::unique_ptr<Node>& n) { return !n || n->killed; });
}

// Moves a root into a sequence. The checks come before any change, so a refusal logs and leaves
// both as they were.
void TweenManager::Adopt(Node& sequence, Node& child, int place, float at) {
    auto* seq = dynamic_cast<detail::SequenceNode*>(&sequence);
    auto refuse = [](const char* why) { Log::Error(std::string("tween: sequence: ") + why); };
    if (!seq || seq->killed) return refuse("not a live sequence");
    if (seq->initialized) return refuse("cannot change after it has started");
    if (child.killed || child.manager != this) return refuse("the tween is dead or foreign");
    if (child.parent) return refuse("the tween already belongs to a sequence");
    if (child.initialized || child.delayElapsed > 0.0f) return refuse("the tween has started");
    // Walks up from the receiving sequence: if A holds B, adding A to B meets A as B's parent and
    // is refused.
    for (Node* p = seq; p; p = p->parent) {
        if (p == &child) return refuse("a sequence cannot contain itself");
    }
    auto it = std::find_if(_roots.begin(), _roots.end(),
                           [&child](const std::unique_ptr<Node>& n) { return n.get() == &child; });
    if (it == _roots.end()) return refuse("the tween is not a root");
    // Must precede Add, which measures the child: an endless one would give the sequence an
    // infinite duration.
    if (child.loops < 0) {
        Log::Warning("tween: an endless tween inside a sequence plays once");
        child.loops = 1;
    }
    std::unique_ptr<Node> owned = std::move(*it);  // leaves a hole that the next sweep drops
    _needsSweep = true;
    seq->Add(std::move(owned), static_cast<detail::SequencePlace>(place), at);
}

template <class Fn>
int TweenManager::ForTarget(const void* target, Fn&& fn) {
    if (!target) return 0;
    int touched = 0;
    const size_t count = _roots.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = _roots[i].get();
        if (node && !node->killed && node->target == target) {
            fn(*node);
            ++touched;
        }
    }
    return touched;
}

void TweenManager::KillNested(Node& node, const void* target, int& count) {
    node.ForEachChild([&](Node& child) {
        if (child.killed) return;
        // A match takes its whole subtree with it through KillNode, so the count rises by one and
        // there is no further descent.
        if (child.target == target) {
            KillNode(child);
            ++count;
        } else {
            KillNested(child, target, count);
        }
    });
}

int TweenManager::KillAll(const void* target, bool complete) {
    int touched = ForTarget(target, [&](Node& node) {
        if (complete) Run(node, ControlOp::Complete, 0);
        KillNode(node);
    });
    // Without this, a null target would match every child whose target is unset in KillNested.
    if (!target) return 0;
    const size_t count = _roots.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = _roots[i].get();
        if (node && !node->killed) KillNested(*node, target, touched);
    }
    return touched;
}

int TweenManager::CompleteAll(const void* target) {
    return ForTarget(target, [&](Node& node) { Run(node, ControlOp::Complete, 0); });
}
int TweenManager::PauseAll(const void* target) {
    return ForTarget(target, [&](Node& node) { Control(node, ControlOp::Pause); });
}
int TweenManager::PlayAll(const void* target) {
    return ForTarget(target, [&](Node& node) { Control(node, ControlOp::Play); });
}
int TweenManager::RestartAll(const void* target) {
    return ForTarget(target, [&](Node& node) { Run(node, ControlOp::Restart, 0); });
}

int TweenManager::KillAll() {
    int touched = 0;
    const size_t count = _roots.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = _roots[i].get();
        if (node && !node->killed) {
            KillNode(*node);
            ++touched;
        }
    }
    return touched;
}

// A tween still waiting out its delay counts as playing; tweens inside sequences are not looked
// at.
bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    return std::any_of(_roots.begin(), _roots.end(), [target](const std::unique_ptr<Node>& n) {
        return n && !n->killed && n->target == target && n->playing && !n->complete;
    });
}

// The size of _roots would be too high, as killed roots and holes stay in it until the next sweep.
int TweenManager::Count() const {
    return static_cast<int>(
        std::count_if(_roots.begin(), _roots.end(), [](const auto& n) { return n && !n->killed; }));
}

}  // namespace engine
