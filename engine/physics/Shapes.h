#pragma once
#include <cstdint>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Axis : uint8_t { X, Y, Z };

// Every shape sits at `center` (units, body frame) turned by `rotation`; the body's scale
// multiplies sizes and centres. Axial shapes run along `axis` of that frame.
struct BoxShape {
    Vec3 halfExtents{0.5f};  // units
    Vec3 center{0.0f};
    Quat rotation = QuatIdentity();
};

struct SphereShape {
    float radius = 0.5f;  // units
    Vec3 center{0.0f};
};

struct CapsuleShape {
    float radius = 0.5f;  // units
    float height = 2.0f;  // units, end to end including both caps (at least 2 * radius)
    Axis axis = Axis::Y;
    Vec3 center{0.0f};
    Quat rotation = QuatIdentity();
};

struct CylinderShape {
    float radius = 0.5f;  // units
    float height = 1.0f;  // units, end to end
    Axis axis = Axis::Y;
    Vec3 center{0.0f};
    Quat rotation = QuatIdentity();
};

// Convex hull of the points (a wedge or prism is six points).
struct ConvexShape {
    std::vector<Vec3> points;  // units
    Vec3 center{0.0f};
    Quat rotation = QuatIdentity();
};

// Triangle soup, three indices per triangle. Static and kinematic bodies only; a dynamic
// body uses the hull of the vertices instead.
struct MeshShape {
    std::vector<Vec3> vertices;  // units
    std::vector<uint32_t> indices;
    Vec3 center{0.0f};
    Quat rotation = QuatIdentity();
};

using Shape =
    std::variant<BoxShape, SphereShape, CapsuleShape, CylinderShape, ConvexShape, MeshShape>;

// Triangle a, b, c in the plane across `axis` (a = first, b = second of the other two axes
// in x, y, z order), extruded `height` units along `axis`, centred on that plane.
ConvexShape TriangularPrism(Vec2 a, Vec2 b, Vec2 c, float height, Axis axis = Axis::Y);

// Boxes, cylinders and hulls keep their outer faces exact; inside the solver their edges
// are rounded by this much (units). Casts and overlaps use the exact sharp shapes.
inline constexpr float kConvexEdgeRounding = 0.004f;

}  // namespace engine
