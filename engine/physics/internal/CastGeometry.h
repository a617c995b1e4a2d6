#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

class btBvhTriangleMeshShape;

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

enum class PrimKind : uint8_t { Box, Sphere, Capsule, Cylinder, Hull, Mesh };

// One shape as the exact queries see it, placed in the body frame; axial shapes are turned
// so that they run along the prim's +Y.
struct CastPrim {
    PrimKind kind = PrimKind::Box;
    int shape = 0;  // index of the body's shape it stands for
    Vec3 position{0.0f};
    glm::mat3 basis{1.0f};   // prim axes in the body frame
    Vec3 halfExtents{0.0f};  // box
    float radius = 0;        // sphere, capsule, cylinder
    float halfHeight = 0;    // capsule: half the segment between cap centres; cylinder: half height
    std::shared_ptr<const HullGeometry> hull;
    const btBvhTriangleMeshShape* mesh = nullptr;  // owned by the body's shapes
    float bound = -1;  // units, radius about `position` holding the whole prim; below 0: unknown
    bool atBodyOrigin = false;  // unturned at the body's origin: its pose is the body's
};

// Radius about the prim's origin that holds all of it (below 0 for meshes).
float BoundOf(const CastPrim& prim);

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
std::optional<SweepHit> SweepCapsule(float radius, float halfSegment, Vec3 o, Vec3 d, float r,
                                     float maxT);
std::optional<SweepHit> SweepCylinder(float radius, float halfHeight, Vec3 o, Vec3 d, float r,
                                      float maxT);
std::optional<SweepHit> SweepHull(const HullGeometry& hull, Vec3 o, Vec3 d, float r, float maxT);
std::optional<SweepHit> SweepTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 o, Vec3 d, float r, float maxT);
// The two queries on a convex prim, in its own frame (not for meshes).
std::optional<SweepHit> SweepPrim(const CastPrim& prim, Vec3 o, Vec3 d, float r, float maxT);
SurfacePoint NearestOnPrim(const CastPrim& prim, Vec3 p);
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
