#include "engine/tween/internal/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::detail {

Vec3 PunchOffset(const PunchDef& def, float p) {
    if (p == 0.0f || p == 1.0f) return Vec3(0.0f);
    const float swings =
        std::max(1.0f, std::round(static_cast<float>(def.vibrato) * def.duration));
    float wave = std::sin(std::numbers::pi_v<float> * swings * p);
    if (wave < 0.0f) wave *= def.elasticity;
    return def.punch * ((1.0f - p) * wave);
}

PunchTween::PunchTween(Getter<Vec3> get, Setter<Vec3> set, const PunchDef& def)
    : ValueTween(std::move(get), std::move(set), Vec3(0.0f), def.duration), _def(def) {}

void PunchTween::Initialize() {
    _start = _from ? *_from : _get();
    _end = _start;
    _diff = Vec3(0.0f);
}

Vec3 PunchTween::Shape(const Vec3& from, const Vec3&, float p) const {
    if (p == 1.0f) return from;
    return from + PunchOffset(_def, p);
}

PunchRotationTween::PunchRotationTween(Getter<Quat> get, Setter<Quat> set, const PunchDef& def)
    : ValueTween(std::move(get), std::move(set), QuatIdentity(), def.duration), _def(def) {}

void PunchRotationTween::Initialize() {
    _start = _from ? *_from : _get();
    _end = _start;
    _diff = QuatIdentity();
}

Quat PunchRotationTween::Shape(const Quat& from, const Quat&, float p) const {
    if (p == 0.0f || p == 1.0f) return from;
    return Traits::Add(from, QuatFromEuler(PunchOffset(_def, p)));
}

JumpTween::JumpTween(Getter<Vec3> get, Setter<Vec3> set, const JumpDef& def)
    : ValueTween(std::move(get), std::move(set), def.end, def.duration),
      _power(def.power),
      _jumps(std::max(1, def.jumps)) {}

Vec3 JumpTween::Shape(const Vec3& from, const Vec3& to, float p) const {
    if (p == 1.0f) return to;
    Vec3 v = Traits::Lerp(from, to, p);
    // One parabola per jump, 0 at both ends of its share of the path and 1 at its middle.
    const float s = p * static_cast<float>(_jumps);
    const float j = std::clamp(std::floor(s), 0.0f, static_cast<float>(_jumps - 1));
    const float w = s - j;
    v.y += _power * 4.0f * w * (1.0f - w);
    return v;
}

}  // namespace engine::detail
