#pragma once
#include "engine/tween/TweenManager.h"
#include "engine/tween/internal/ValueTween.h"

namespace engine::detail {

// A tween that only lets time pass.
class WaitNode : public Node {
public:
    explicit WaitNode(double duration) : _duration(duration) {}
    double LoopDuration() const override { return _duration; }

private:
    double _duration;
};

// Offset of a punch at eased progress `p`: shrinking swings, exactly zero at 0 and 1.
Vec3 PunchOffset(const PunchDef& def, float p);

// Punch of a position-like Vec3 (offset added) or of a rotation (offset as Euler degrees).
template <class T>
class PunchTween : public ValueTween<T> {
public:
    PunchTween(Getter<T> get, Setter<T> set, const PunchDef& def);
    void Initialize() override;

protected:
    T Shape(const T& from, const T& to, float p) const override;

private:
    PunchDef _def;
};

extern template class PunchTween<Vec3>;
extern template class PunchTween<Quat>;

class JumpTween : public ValueTween<Vec3> {
public:
    JumpTween(Getter<Vec3> get, Setter<Vec3> set, const JumpDef& def);

protected:
    Vec3 Shape(const Vec3& from, const Vec3& to, float p) const override;

private:
    float _power;
    int _jumps;
};

}  // namespace engine::detail
