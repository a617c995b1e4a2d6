#include "engine/render/SceneDraw.h"

namespace engine {

void Batch::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvA, Vec2 uvC, Vec4 color) {
    const Vec2 uvB{uvC.x, uvA.y}, uvD{uvA.x, uvC.y};
    vertices.insert(vertices.end(), {{a, uvA, color},
                                     {b, uvB, color},
                                     {c, uvC, color},
                                     {a, uvA, color},
                                     {c, uvC, color},
                                     {d, uvD, color}});
}

void SceneDraw::Clear() {
    opaque.clear();
    transparent.clear();
    for (Batch& b : text) b.Clear();
    particles.Clear();
    lines.Clear();
    glyphs = particleCount = lineSegments = 0;
}

}  // namespace engine
