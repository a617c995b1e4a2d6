#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshVertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
};

// Triangles of a mesh in the object's local space.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
};

// The shapes the games use, each about one unit across and centred on the origin:
//   Cube, RoundedCube  1 x 1 x 1
//   Cylinder           radius 0.5, height 1 along Y
//   TriangularPrism    right triangle (legs 1 along X and Z) in XZ, height 1 along Y
//   Sphere             radius 0.5
//   Plane              1 x 1 in XZ, facing +Y
//   Quad               1 x 1 in XY, facing -Z (towards a camera looking along +Z)
enum class PrimitiveShape {
    Cube,
    RoundedCube,
    Cylinder,
    TriangularPrism,
    Sphere,
    Plane,
    Quad,
    Count
};

// Built once on first use and shared.
const MeshData& PrimitiveMesh(PrimitiveShape shape);

}  // namespace engine
