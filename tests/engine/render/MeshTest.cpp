#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

class PrimitiveMeshTest : public ::testing::TestWithParam<PrimitiveShape> {};

// Every triangle must face outwards (front faces are counter-clockwise as seen from
// outside in the left-handed world), agree with its vertex normals, and the shape must
// fit the unit box it is documented to fill.
TEST_P(PrimitiveMeshTest, TrianglesFaceOutwardsAndFitTheUnitBox) {
    const MeshData& mesh = PrimitiveMesh(GetParam());
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f);
    const Vec3 reach = glm::max(glm::abs(lo), glm::abs(hi));
    EXPECT_LE(std::max({reach.x, reach.y, reach.z}), 0.5f + 1e-4f);
    const bool flat = GetParam() == PrimitiveShape::Plane || GetParam() == PrimitiveShape::Quad;
    // Inside every convex shape: the mean of its vertices.
    Vec3 centre(0);
    for (const MeshVertex& v : mesh.vertices)
        centre += v.position / static_cast<float>(mesh.vertices.size());
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        const Vec3 face = -glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(face) < 1e-7f) continue;
        const Vec3 n = glm::normalize(face);
        EXPECT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
        if (!flat) {
            const Vec3 mid = (a.position + b.position + c.position) / 3.0f - centre;
            EXPECT_GT(glm::dot(n, mid), 0) << "triangle " << i / 3 << " faces inwards";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest,
                         ::testing::Values(PrimitiveShape::Cube, PrimitiveShape::RoundedCube,
                                           PrimitiveShape::Cylinder,
                                           PrimitiveShape::TriangularPrism, PrimitiveShape::Sphere,
                                           PrimitiveShape::Plane, PrimitiveShape::Quad));

TEST(PrimitiveMesh, FlatShapesFaceTheWayTheySay) {
    EXPECT_EQ(PrimitiveMesh(PrimitiveShape::Plane).vertices[0].normal, Vec3(0, 1, 0));
    EXPECT_EQ(PrimitiveMesh(PrimitiveShape::Quad).vertices[0].normal, Vec3(0, 0, -1));
}

}  // namespace
}  // namespace engine
