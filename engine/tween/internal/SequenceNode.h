#pragma once
#include <memory>
#include <vector>

#include "engine/tween/internal/Node.h"

namespace engine::detail {

enum class SequencePlace : int { Append, Prepend, Join, Insert };

// A timeline of owned tweens and callbacks. Its ease warps the timeline time; children are
// driven to the warped time in start order (backwards: reverse order), and a step is split at
// every callback it passes so children and callbacks run in time order. Callbacks fire when
// the playhead passes them going forward, once per forward pass.
class SequenceNode : public Node {
public:
    double LoopDuration() const override { return _duration; }
    void Initialize() override;
    void Goto(double at, bool fire) override;
    void ResetToStart() override;
    void ForEachChild(const std::function<void(Node&)>& fn) override;

    void Add(std::unique_ptr<Node> child, SequencePlace place, double at);
    void AddCallback(std::function<void()> callback, double at);  // at < 0: at the end
    void AppendInterval(double seconds);
    void PrependInterval(double seconds);

private:
    struct Item {
        double start = 0;  // seconds on the timeline
        std::unique_ptr<Node> child;
        std::function<void()> callback;
        bool fired = false;
    };

    void GoBack(double at, bool fire);
    void BeginPass(long long loop);
    double TauAt(long long loop, double offset) const;  // offset: seconds into that pass
    void DriveTo(double tau, bool fire);
    void DriveChildren(double tau, bool fire, size_t limit);  // forward: first `limit` items
    bool DriveChild(Item& item, double tau, bool fire);       // false: this sequence was killed
    void RewindChildren();
    void Rearm();
    void Shift(double seconds);

    std::vector<Item> _items;
    std::vector<size_t> _order;  // items by start time, insertion order among equals
    double _duration = 0;        // seconds of one pass
    double _lastStart = 0;       // where Join puts the next tween
    double _tau = 0;             // timeline time the children reflect
    long long _loop = 0;         // pass the children reflect
    bool _passDone = false;      // `_loop` has ended; the next step begins the next pass
};

}  // namespace engine::detail
