/*
 * Drives one value from a start to an end through a getter and a setter. Initialize must run
 * before ApplyAt, since it fixes _start, _end and _diff, from which each later step is computed
 * afresh without calling the getter again. ValueTraits supplies the arithmetic per type, and
 * subclasses change the path by overriding Shape.
 */
#pragma once
#include <optional>

#include "engine/tween/internal/Node.h"

namespace engine::detail {

// Interpolation and offsets per value type (Quat offsets compose rotations).
template <class T>
struct ValueTraits;

template <>
struct ValueTraits<float> {
    // Returning b at t == 1 makes the end exact: from 1e8 to 1, b - a rounds to -1e8 in float and
    // the formula would give 0.
    static float Lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
    static float Add(float a, float d) { return a + d; }
    static float Diff(float a, float b) { return b - a; }
    static float Times(float d, long long k) { return d * static_cast<float>(k); }
};

template <>
struct ValueTraits<int> {
    static int Lerp(int a, int b, float t);
    static int Add(int a, int d);
    static int Diff(int a, int b);
    static int Times(int d, long long k);
};

template <class V>
struct VecTraits {
    static V Lerp(const V& a, const V& b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
    static V Add(const V& a, const V& d) { return a + d; }
    static V Diff(const V& a, const V& b) { return b - a; }
    static V Times(const V& d, long long k) { return d * static_cast<float>(k); }
};
template <>
struct ValueTraits<Vec2> : VecTraits<Vec2> {};
template <>
struct ValueTraits<Vec3> : VecTraits<Vec3> {};

template <>
struct ValueTraits<Color> {
    static Color Lerp(const Color& a, const Color& b, float t);
    static Color Add(const Color& a, const Color& d);
    static Color Diff(const Color& a, const Color& b);
    static Color Times(const Color& d, long long k);
};

template <>
struct ValueTraits<Quat> {
    static Quat Lerp(const Quat& a, const Quat& b, float t);  // shortest-path slerp
    // The offset goes on the left to match Diff, which returns b * inverse(a).
    static Quat Add(const Quat& a, const Quat& d) { return d * a; }
    static Quat Diff(const Quat& a, const Quat& b);
    static Quat Times(const Quat& d, long long k);
};

// A tween of one value through a getter/setter pair.
template <class T>
class ValueTween : public Node {
public:
    using Traits = ValueTraits<T>;
    // Does not call the getter; the start is read in Initialize, so changes made in between are
    // picked up.
    ValueTween(Getter<T> get, Setter<T> set, T end, double duration)
        : _get(std::move(get)), _set(std::move(set)), _endArg(end), _duration(duration) {}

    double LoopDuration() const override { return _duration; }
    void Initialize() override {
        _start = _from ? *_from : _get();
        // A relative end is an offset: start 10 with _endArg 5 ends at 15, and _diff is 5.
        _end = _relative ? Traits::Add(_start, _endArg) : _endArg;
        _diff = Traits::Diff(_start, _end);
    }
    void ApplyAt(const LoopPoint& at) override {
        T s = _start, e = _end;
        // Each incremental pass begins where the one before ended: 10 to 15 with at.loop = 2 runs
        // from 20 to 25. The shift is a multiple of _diff taken from the fixed start, so no error
        // adds up from step to step.
        if (loopType == LoopType::Incremental && at.loop > 0) {
            const T offset = Traits::Times(_diff, at.loop);
            s = Traits::Add(s, offset);
            e = Traits::Add(e, offset);
        }
        _set(Shape(s, e, EaseValue(ease, at.u)));
    }
    bool SetFrom(const TweenValue& value, bool setNow) override;
    bool SetRelative(bool relative) override {
        _relative = relative;
        return true;
    }

protected:
    // Value at eased progress `p` of one pass from `from` to `to`.
    virtual T Shape(const T& from, const T& to, float p) const { return Traits::Lerp(from, to, p); }

    Getter<T> _get;
    Setter<T> _set;
    T _endArg;
    T _start{}, _end{}, _diff{};
    // Empty means the getter supplies the start.
    std::optional<T> _from;
    bool _relative = false;
    double _duration;
};

extern template class ValueTween<float>;
extern template class ValueTween<int>;
extern template class ValueTween<Vec2>;
extern template class ValueTween<Vec3>;
extern template class ValueTween<Quat>;
extern template class ValueTween<Color>;

}  // namespace engine::detail
