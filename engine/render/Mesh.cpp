#include "engine/render/Mesh.h"

#include <array>
#include <cmath>
#include <vector>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t AddVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Left-handed world (+X right, +Y up, +Z forward): a triangle is front-facing when its
// corners run counter-clockwise as seen from outside, so the outward normal is
// -cross(b - a, c - a).
// A flat quad with corners a (uv 0,0), b (1,0), c (1,1), d (0,1), counter-clockwise.
void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    const Vec3 n = -glm::normalize(glm::cross(b - a, c - a));
    const uint32_t i = AddVertex(m, a, n, {0, 0});
    AddVertex(m, b, n, {1, 0});
    AddVertex(m, c, n, {1, 1});
    AddVertex(m, d, n, {0, 1});
    AddTriangle(m, i, i + 1, i + 2);
    AddTriangle(m, i, i + 2, i + 3);
}

struct Face {
    Vec3 normal, right, up;  // right and up as a viewer outside the face sees them
};
constexpr std::array<Face, 6> kFaces{{
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
}};

MeshData Cube() {
    MeshData m;
    for (const Face& f : kFaces) {
        const Vec3 c = f.normal * 0.5f, r = f.right * 0.5f, u = f.up * 0.5f;
        AddQuad(m, c - r - u, c + r - u, c + r + u, c - r + u);
    }
    return m;
}

// A cube whose edges are rounded with `radius`. Each face is a grid whose lines sit where
// the rounding turns by equal angles, so a few cells give a smooth edge; grid points are
// pulled onto the rounded surface.
MeshData RoundedCube(float radius = 0.08f, int arcSteps = 2) {
    MeshData m;
    const float inner = 0.5f - radius;
    std::vector<float> lines;
    for (int k = arcSteps; k >= 0; --k)
        lines.push_back(-inner - radius * std::tan(kPi * 0.25f * static_cast<float>(k) /
                                                   static_cast<float>(arcSteps)));
    for (int k = 0; k <= arcSteps; ++k)
        lines.push_back(inner + radius * std::tan(kPi * 0.25f * static_cast<float>(k) /
                                                  static_cast<float>(arcSteps)));
    const auto count = static_cast<uint32_t>(lines.size());
    for (const Face& f : kFaces) {
        const auto base = static_cast<uint32_t>(m.vertices.size());
        for (float t : lines) {
            for (float s : lines) {
                const Vec3 p = f.normal * 0.5f + f.right * s + f.up * t;
                const Vec3 core = glm::clamp(p, Vec3(-inner), Vec3(inner));
                const Vec3 d = p - core;
                const float len = glm::length(d);
                const Vec3 n = len > 1e-6f ? d / len : f.normal;
                AddVertex(m, core + n * radius, n, {s + 0.5f, t + 0.5f});
            }
        }
        for (uint32_t j = 0; j + 1 < count; ++j) {
            for (uint32_t i = 0; i + 1 < count; ++i) {
                const uint32_t a = base + j * count + i;
                AddTriangle(m, a, a + 1, a + count + 1);
                AddTriangle(m, a, a + count + 1, a + count);
            }
        }
    }
    return m;
}

MeshData Cylinder(int segments = 32) {
    MeshData m;
    const auto ring = [&](int i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        return Vec2(std::sin(a), std::cos(a));
    };
    for (int i = 0; i < segments; ++i) {
        const Vec2 p0 = ring(i), p1 = ring(i + 1);
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const uint32_t a =
            AddVertex(m, {p0.x * 0.5f, -0.5f, p0.y * 0.5f}, {p0.x, 0, p0.y}, {u0, 0});
        AddVertex(m, {p1.x * 0.5f, -0.5f, p1.y * 0.5f}, {p1.x, 0, p1.y}, {u1, 0});
        AddVertex(m, {p1.x * 0.5f, 0.5f, p1.y * 0.5f}, {p1.x, 0, p1.y}, {u1, 1});
        AddVertex(m, {p0.x * 0.5f, 0.5f, p0.y * 0.5f}, {p0.x, 0, p0.y}, {u0, 1});
        AddTriangle(m, a, a + 2, a + 1);
        AddTriangle(m, a, a + 3, a + 2);
    }
    for (const float y : {0.5f, -0.5f}) {
        const Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
        const uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            const Vec2 p = ring(i);
            AddVertex(m, {p.x * 0.5f, y, p.y * 0.5f}, n, {p.x * 0.5f + 0.5f, p.y * 0.5f + 0.5f});
        }
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
            if (y > 0)
                AddTriangle(m, centre, centre + 2 + i, centre + 1 + i);
            else
                AddTriangle(m, centre, centre + 1 + i, centre + 2 + i);
        }
    }
    return m;
}

MeshData TriangularPrism() {
    MeshData m;
    const std::array<Vec2, 3> t{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}}};
    for (size_t i = 0; i < 3; ++i) {
        const Vec2 a = t[i], b = t[(i + 1) % 3];
        AddQuad(m, {a.x, -0.5f, a.y}, {b.x, -0.5f, b.y}, {b.x, 0.5f, b.y}, {a.x, 0.5f, a.y});
    }
    for (const float y : {0.5f, -0.5f}) {
        const Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
        uint32_t idx[3];
        for (size_t i = 0; i < 3; ++i)
            idx[i] = AddVertex(m, {t[i].x, y, t[i].y}, n, t[i] + Vec2(0.5f));
        if (y > 0)
            AddTriangle(m, idx[0], idx[1], idx[2]);
        else
            AddTriangle(m, idx[0], idx[2], idx[1]);
    }
    return m;
}

MeshData Sphere(int rings = 16, int segments = 32) {
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float phi = v * kPi;
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float theta = u * 2 * kPi;
            const Vec3 n{std::sin(phi) * std::sin(theta), -std::cos(phi),
                         std::sin(phi) * std::cos(theta)};
            AddVertex(m, n * 0.5f, n, {u, v});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = r * row + s;
            AddTriangle(m, a, a + row + 1, a + 1);
            AddTriangle(m, a, a + row, a + row + 1);
        }
    }
    return m;
}

MeshData Plane() {
    MeshData m;
    AddQuad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f});
    for (auto& v : m.vertices) v.uv = {v.position.x + 0.5f, v.position.z + 0.5f};
    return m;
}

MeshData Quad() {
    MeshData m;
    AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0});
    return m;
}

}  // namespace

const MeshData& PrimitiveMesh(PrimitiveShape shape) {
    static const std::array<MeshData, static_cast<size_t>(PrimitiveShape::Count)> meshes{
        Cube(), RoundedCube(), Cylinder(), TriangularPrism(), Sphere(), Plane(), Quad()};
    const auto i = static_cast<size_t>(shape);
    return meshes[i < meshes.size() ? i : 0];
}

}  // namespace engine
