#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

// Exact sphere sweeps and nearest-point queries against the sharp shapes, each in its own
// frame (centred, axial shapes along +Y). A sweep of a sphere of radius r is a ray against
// the shape grown by r, so every routine here also serves rays (r = 0).
namespace engine::physics_internal {

// Convex polyhedron: faces are outward planes (normal·x = offset) with counter-clockwise
// vertex loops seen from outside.
struct HullGeometry {
    struct Face {
        Vec3 normal{0.0f};
        float offset = 0;
        std::vector<int> loop;
    };
    std::vector<Vec3> vertices;
    std::vector<Face> faces;
    std::vector<std::pair<int, int>> edges;
};

// Builds the hull of the points; empty when they span no volume.
HullGeometry MakeHull(const std::vector<Vec3>& points);

struct SweepHit {
    float t = 0;        // along the unit direction
    Vec3 normal{0.0f};  // unit, from the shape towards the sphere centre at first touch
};

// Signed distance from a point to the surface (negative inside), the outward normal there
// and the nearest surface point.
struct SurfacePoint {
    float distance = 0;
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec3 point{0.0f};
};

// The sweeps expect the ray to start outside the grown shape and return the first touch
// with t in [0, maxT].
std::optional<SweepHit> SweepSphere(float radius, Vec3 o, Vec3 d, float r, float maxT);
std::optional<SweepHit> SweepBox(Vec3 halfExtents, Vec3 o, Vec3 d, float r, float maxT);
// Capsule: segment from -halfSegment to +halfSegment on Y.
std::optional<SweepHit> SweepCapsule(float radius, float halfSegment, Vec3 o, Vec3 d, float r, float maxT);
std::optional<SweepHit> SweepCylinder(float radius, float halfHeight, Vec3 o, Vec3 d, float r, float maxT);
std::optional<SweepHit> SweepHull(const HullGeometry& hull, Vec3 o, Vec3 d, float r, float maxT);
std::optional<SweepHit> SweepTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 o, Vec3 d, float r, float maxT);
// Ray (r = 0 allowed) against the segment a-b grown by `radius`.
std::optional<SweepHit> SweepSegment(Vec3 a, Vec3 b, float radius, Vec3 o, Vec3 d, float maxT);

SurfacePoint NearestOnSphere(float radius, Vec3 p);
SurfacePoint NearestOnBox(Vec3 halfExtents, Vec3 p);
SurfacePoint NearestOnCapsule(float radius, float halfSegment, Vec3 p);
SurfacePoint NearestOnCylinder(float radius, float halfHeight, Vec3 p);
SurfacePoint NearestOnHull(const HullGeometry& hull, Vec3 p);
// Triangles have no inside (distance >= 0); a point on the plane gets the face normal.
SurfacePoint NearestOnTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 p);

}  // namespace engine::physics_internal
