#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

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

// The rounded cube is built from faces, edge bands and corners; a band or corner left out
// or doubled leaves a hole or a seam: every edge must be shared by exactly two triangles.
TEST(PrimitiveMesh, TheRoundedCubeIsClosed) {
    const MeshData& mesh = PrimitiveMesh(PrimitiveShape::RoundedCube);
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t i = 0; i < mesh.indices.size(); i += 3)
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t a = mesh.indices[i + k], b = mesh.indices[i + (k + 1) % 3];
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    for (const auto& [edge, count] : edges)
        EXPECT_EQ(count, 2) << "edge " << edge.first << "-" << edge.second;
    // A closed surface of genus 0: V - E + F = 2.
    EXPECT_EQ(static_cast<int>(mesh.vertices.size()) - static_cast<int>(edges.size()) +
                  static_cast<int>(mesh.indices.size() / 3),
              2);
}

TEST(PrimitiveMesh, FlatShapesFaceTheWayTheySay) {
    EXPECT_EQ(PrimitiveMesh(PrimitiveShape::Plane).vertices[0].normal, Vec3(0, 1, 0));
    EXPECT_EQ(PrimitiveMesh(PrimitiveShape::Quad).vertices[0].normal, Vec3(0, 0, -1));
}

}  // namespace
}  // namespace engine
