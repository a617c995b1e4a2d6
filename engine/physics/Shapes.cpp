/*
 * Builds a prism's six hull points: three corners at minus half the height, then at plus half.
 */
#include "engine/physics/Shapes.h"

namespace engine {

ConvexShape TriangularPrism(Vec2 a, Vec2 b, Vec2 c, float height, Axis axis) {
    const int up = int(axis);
    // Axis Y puts corners in x and z, Z in x and y.
    const int first = up == 0 ? 1 : 0;
    const int second = up == 2 ? 1 : 2;
    ConvexShape prism;
    for (const float side : {-height / 2, height / 2}) {
        for (const Vec2 corner : {a, b, c}) {
            Vec3 p(0.0f);
            p[first] = corner.x;
            p[second] = corner.y;
            p[up] = side;
            prism.points.push_back(p);
        }
    }
    return prism;
}

}  // namespace engine
