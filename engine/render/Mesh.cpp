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

// A cube whose edges are rounded with `radius`: the six flat faces, one band across each
// edge and one triangle at each corner, the rounding given by the normals turning across
// them. Blocks are this shape and a board holds many; the few triangles keep them cheap on
// a software renderer, and at a block's size on screen a finer rounding looks the same.
MeshData RoundedCube(float radius = 0.08f) {
    MeshData m;
    const float inner = 0.5f - radius;
    // The four corners of each face's flat part, counter-clockwise from outside.
    std::array<std::array<uint32_t, 4>, 6> corner{};
    for (size_t f = 0; f < kFaces.size(); ++f) {
        const Face& face = kFaces[f];
        constexpr std::array<Vec2, 4> kAt{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
        for (size_t k = 0; k < 4; ++k) {
            const Vec3 p =
                face.normal * 0.5f + (face.right * kAt[k].x + face.up * kAt[k].y) * inner;
            corner[f][k] = AddVertex(m, p, face.normal, kAt[k] * inner + Vec2(0.5f));
        }
        AddTriangle(m, corner[f][0], corner[f][1], corner[f][2]);
        AddTriangle(m, corner[f][0], corner[f][2], corner[f][3]);
    }
    const Vec3 centre(0);
    // Winds a triangle so it faces away from the centre.
    const auto outward = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position,
                   pc = m.vertices[c].position;
        const Vec3 n = -glm::cross(pb - pa, pc - pa);
        if (glm::dot(n, (pa + pb + pc) / 3.0f - centre) < 0) std::swap(b, c);
        AddTriangle(m, a, b, c);
    };
    // A corner of one face and the one of a neighbouring face across the rounding.
    const auto near = [&](uint32_t a, uint32_t b) {
        const Vec3 d = m.vertices[a].position - m.vertices[b].position;
        return glm::length(d) < radius * 1.5f;
    };
    for (size_t f = 0; f < kFaces.size(); ++f)
        for (size_t g = f + 1; g < kFaces.size(); ++g) {
            if (glm::dot(kFaces[f].normal, kFaces[g].normal) != 0) continue;  // opposite faces
            std::vector<std::pair<uint32_t, uint32_t>> pairs;
            for (uint32_t a : corner[f])
                for (uint32_t b : corner[g])
                    if (near(a, b)) pairs.push_back({a, b});
            if (pairs.size() != 2) continue;
            outward(pairs[0].first, pairs[1].first, pairs[1].second);
            outward(pairs[0].first, pairs[1].second, pairs[0].second);
        }
    // Each corner of the box: the three face corners nearest to it.
    for (const float x : {-1.0f, 1.0f})
        for (const float y : {-1.0f, 1.0f})
            for (const float z : {-1.0f, 1.0f}) {
                const Vec3 tip = Vec3(x, y, z) * 0.5f;
                std::vector<uint32_t> three;
                for (const auto& face : corner)
                    for (uint32_t v : face)
                        if (glm::length(m.vertices[v].position - tip) < radius * 1.5f)
                            three.push_back(v);
                if (three.size() == 3) outward(three[0], three[1], three[2]);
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
