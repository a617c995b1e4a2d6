/*
 * Holds the timing, looping and callback rules shared by tweens and sequences. Goto runs BeginGoto
 * for first-start work and clamping, asks Locate for the loop and the 0..1 point in it, applies
 * that through the virtual ApplyAt and then fires callbacks. A callback may kill the node, so
 * killed is checked before going on.
 */
#include "engine/tween/internal/Node.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

Node::~Node() {
    if (slot && slot->node == this) slot->node = nullptr;
}

double Node::TotalDuration() const {
    const int count = EffectiveLoops();
    if (count < 0) return std::numeric_limits<double>::infinity();
    return std::max(0.0, LoopDuration()) * count;
}

LoopPoint Node::Locate(double at) const {
    const double d = LoopDuration();
    const int count = EffectiveLoops();
    LoopPoint point;
    double fraction = 1.0;
    // Zero-length passes cannot be divided, so the end of the last loop is used, or of loop 0 when
    // endless.
    if (d <= 0.0) {
        point.loop = count > 0 ? count - 1 : 0;
    } else if (count > 0 && at >= d * count) {
        point.loop = count - 1;
    } else {
        // With passes of 2 s, 2.5 gives loop 1 and fraction 0.25, which Yoyo turns into u = 0.75.
        point.loop = static_cast<long long>(std::floor(at / d));
        fraction = std::clamp((at - static_cast<double>(point.loop) * d) / d, 0.0, 1.0);
        if (fraction == 0.0 && point.loop > 0) {
            // Exactly on a boundary: show the end of the pass just finished.
            --point.loop;
            fraction = 1.0;
        }
    }
    const bool backward = loopType == LoopType::Yoyo && point.loop % 2 == 1;
    point.u = static_cast<float>(backward ? 1.0 - fraction : fraction);
    return point;
}

void Node::Fire(const std::function<void()>& callback, std::string_view what) {
    if (!callback) return;
    // A copy, so a callback that replaces or clears itself stays alive while it runs.
    const std::function<void()> run = callback;
    try {
        run();
    } catch (const std::exception& e) {
        Log::Error(std::string("tween: ") + std::string(what) + " callback threw: " + e.what());
    } catch (...) {
        Log::Error(std::string("tween: ") + std::string(what) + " callback threw");
    }
}

bool Node::BeginGoto(double& at, bool fire) {
    if (!initialized) {
        Initialize();
        initialized = true;
    }
    if (fire && !startFired) {
        startFired = true;
        Fire(onStart, "OnStart");
        if (killed) return false;
    }
    // Clamped only after Initialize, which may change loops and with it the total.
    at = std::clamp(at, 0.0, TotalDuration());
    return true;
}

void Node::Goto(double at, bool fire) {
    if (!BeginGoto(at, fire)) return;
    const double total = TotalDuration();
    const bool forward = at >= position;
    position = at;
    ApplyAt(Locate(at));
    if (fire) {
        Fire(onUpdate, "OnUpdate");
        if (killed) return;
    }
    const int count = EffectiveLoops();
    const bool ends = count > 0 && at >= total;
    const double d = LoopDuration();
    long long done = count > 0 ? count : 0;
    // One step can finish several loops: with 1 s passes, going from 0 to 2.5 makes done 2, and
    // OnStepComplete runs twice.
    if (!ends) done = d > 0.0 ? static_cast<long long>(std::floor(at / d)) : 0;
    done = std::min<long long>(done, std::numeric_limits<int>::max());
    if (forward && fire) {
        while (completedLoops < done) {
            ++completedLoops;
            Fire(onStepComplete, "OnStepComplete");
            if (killed) return;
        }
    }
    completedLoops = static_cast<int>(done);
    if (!ends) {
        complete = false;
    } else if (!complete) {
        // Set before OnComplete and cleared by moving back, so OnComplete fires at most once for
        // each arrival at the end.
        complete = true;
        if (fire) Fire(onComplete, "OnComplete");
    }
}

void Node::ResetToStart() {
    position = 0;
    completedLoops = 0;
    complete = false;
    startFired = false;
    // initialized stays set, so a restart reuses the captured start values. Before the first start
    // there are none to apply.
    if (initialized) ApplyAt(Locate(0));
}

}  // namespace engine::detail
