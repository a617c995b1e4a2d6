#pragma once
#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

// Handle of a timeline of tweens, intervals and callbacks. Tweens added to it are owned by it:
// they no longer run by themselves, and control calls on their own handles are ignored (their
// settings and callbacks still apply). A sequence is built before it first updates; later
// additions are refused. Its ease (Linear by default) warps its whole timeline. Killing it
// kills its tweens too (their OnKill runs).
class Sequence : public TweenControl<Sequence> {
public:
    Sequence() = default;

    Sequence& Append(const Tween& tween);  // at the current end
    Sequence& Append(const Sequence& sequence);
    Sequence& Prepend(const Tween& tween);  // at the start, shifting everything after it
    Sequence& Prepend(const Sequence& sequence);
    Sequence& Join(const Tween& tween);  // at the start of the last added tween
    Sequence& Join(const Sequence& sequence);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& Insert(float atSeconds, const Sequence& sequence);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

    Tween AsTween() const { return Tween(_slot); }

private:
    explicit Sequence(std::shared_ptr<detail::TweenSlot> slot) : TweenControl(std::move(slot)) {}
    enum class Place { Append, Prepend, Join, Insert };
    Sequence& Add(const std::shared_ptr<detail::TweenSlot>& child, Place place, float at);
    friend class TweenManager;
};

}  // namespace engine
