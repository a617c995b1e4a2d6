/*
 * Shapes punch and jump motion from eased progress. ValueTween::ApplyAt calls the Shape overrides
 * and sets what they return. A punch swings around its start and comes back, while a jump adds
 * parabolas to a straight path.
 */
#include "engine/tween/internal/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::detail {

Vec3 PunchOffset(const PunchDef& def, float p) {
    if (p == 0.0f || p == 1.0f) return Vec3(0.0f);
    // Each swing is half a sine wave, and at least one is kept. Vibrato 10 over 0.5 s gives 5
    // swings, so p = 0.3 lands on sin(1.5 pi) = -1, which elasticity scales and 1 - p = 0.7 then
    // shrinks.
    const float swings = std::max(1.0f, std::round(static_cast<float>(def.vibrato) * def.duration));
    float wave = std::sin(std::numbers::pi_v<float> * swings * p);
    if (wave < 0.0f) wave *= def.elasticity;
    return def.punch * ((1.0f - p) * wave);
}

namespace {
Vec3 Zero(const Vec3&) {
    return Vec3(0.0f);
}
Quat Zero(const Quat&) {
    return QuatIdentity();
}
Vec3 Offset(const Vec3& from, const Vec3& offset) {
    return from + offset;
}
Quat Offset(const Quat& from, const Vec3& offset) {
    return ValueTraits<Quat>::Add(from, QuatFromEuler(offset));
}
}  // namespace

template <class T>
PunchTween<T>::PunchTween(Getter<T> get, Setter<T> set, const PunchDef& def)
    : ValueTween<T>(std::move(get), std::move(set), Zero(T{}), def.duration), _def(def) {}

template <class T>
void PunchTween<T>::Initialize() {
    this->_start = this->_from ? *this->_from : this->_get();
    // End equals start and the difference is zero, so incremental loops do not drift.
    this->_end = this->_start;
    this->_diff = Zero(T{});
}

template <class T>
T PunchTween<T>::Shape(const T& from, const T&, float p) const {
    if (p == 0.0f || p == 1.0f) return from;
    return Offset(from, PunchOffset(_def, p));
}

template class PunchTween<Vec3>;
template class PunchTween<Quat>;

// At least one jump keeps the clamp range in Shape valid.
JumpTween::JumpTween(Getter<Vec3> get, Setter<Vec3> set, const JumpDef& def)
    : ValueTween(std::move(get), std::move(set), def.end, def.duration),
      _power(def.power),
      _jumps(std::max(1, def.jumps)) {}

Vec3 JumpTween::Shape(const Vec3& from, const Vec3& to, float p) const {
    if (p == 1.0f) return to;
    Vec3 v = Traits::Lerp(from, to, p);
    // One parabola per jump, 0 at both ends of its share of the path and 1 at its middle.
    const float s = p * static_cast<float>(_jumps);
    // Progress outside 0..1 stays on the first or last parabola. With 2 jumps, p = 0.75 gives s =
    // 1.5, j = 1 and w = 0.5, which adds the full _power.
    const float j = std::clamp(std::floor(s), 0.0f, static_cast<float>(_jumps - 1));
    const float w = s - j;
    v.y += _power * 4.0f * w * (1.0f - w);
    return v;
}

}  // namespace engine::detail
