#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Math.h"

namespace BricksBreaker {

// `from` moved straight towards `to` by at most `maxStep` units, never past it.
inline engine::Vec3 MoveTowards(engine::Vec3 from, engine::Vec3 to, float maxStep) {
    const engine::Vec3 delta = to - from;
    const float distance = glm::length(delta);
    if (!(maxStep > 0)) return from;
    if (distance <= maxStep || distance == 0.0f) return to;
    return from + delta * (maxStep / distance);
}

// Counters read from save files may sit near the limits; sums stop there instead of wrapping.
inline int SaturatingAdd(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace BricksBreaker
