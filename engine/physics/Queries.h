#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/BodyHandle.h"

namespace engine {

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr uint32_t LayerBit(int layer) {
    return 1u << (layer & 31);
}

enum class QueryTriggers : uint8_t { Ignore, Hit };

// First surface met by a ray or a swept sphere.
struct CastHit {
    Vec3 point{0.0f};    // world, on the surface that was hit
    Vec3 normal{0.0f};   // unit, the surface normal facing against the cast
    float distance = 0;  // units along the cast direction
    uint64_t userId = 0;
    BodyHandle body;
    int shape = 0;  // index into the body's shapes
};

// One shape of a body reaching into an overlap sphere.
struct ShapeOverlap {
    BodyHandle body;
    uint64_t userId = 0;
    int shape = 0;  // index into the body's shapes
};

// A sphere cast that starts this close (units) to a surface it moves into reports it at
// distance 0, with the normal pushing the sphere out.
inline constexpr float kSphereCastContactSkin = 0.01f;

// Longest ray or sweep; longer requests (also infinity) are cut to this, in units.
inline constexpr float kMaxQueryDistance = 1.0e4f;

}  // namespace engine
