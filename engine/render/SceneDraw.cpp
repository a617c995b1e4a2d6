/*
 * Builds quads for the batches and turns one camera's mesh lists into instances and the runs that
 * index them. Opaque draws are counted per kind and then placed, in the manner of a counting sort,
 * while transparent ones join only the run just before them. Both share one instance vector,
 * opaque first. The draws' material pointers must stay valid until GroupMeshes has copied from
 * them.
 */
#include "engine/render/SceneDraw.h"

namespace engine {

// Splits along the a-c diagonal into a, b, c and a, c, d, which keeps both triangles in the
// winding of the corners.
void Batch::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvA, Vec2 uvC, Vec4 color) {
    const Vec2 uvB{uvC.x, uvA.y}, uvD{uvA.x, uvC.y};
    vertices.insert(vertices.end(), {{a, uvA, color},
                                     {b, uvB, color},
                                     {c, uvC, color},
                                     {a, uvA, color},
                                     {c, uvC, color},
                                     {d, uvD, color}});
}

namespace {

bool Mirrored(const Mat4& model) {
    // A scale of (-1, 1, 1) gives -1 and counts as mirrored; two negative axes cancel out.
    return glm::determinant(glm::mat3(model)) < 0;
}

bool SameRun(const MeshRun& run, const MeshDraw& d, bool mirrored) {
    return run.shape == d.shape && run.texture == d.material->texture && run.mirrored == mirrored;
}

MeshInstance InstanceOf(const MeshDraw& d) {
    const Material& m = *d.material;
    MeshInstance i;
    i.model = d.model;
    // Keeps normals perpendicular to their surface under uneven scale: a scale of (2, 1, 1)
    // becomes (0.5, 1, 1).
    i.normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
    i.color = {m.color.r, m.color.g, m.color.b, m.color.a};
    i.emissionLit = {m.emission.r, m.emission.g, m.emission.b, m.lit ? 1.0f : 0.0f};
    return i;
}

}  // namespace

void SceneDraw::GroupMeshes() {
    instances.clear();
    opaqueRuns.clear();
    transparentRuns.clear();
    // Opaque copies may be drawn in any order: one run per kind, in order of its nearest.
    std::vector<int> runOf(opaque.size());
    for (size_t i = 0; i < opaque.size(); ++i) {
        const bool mirrored = Mirrored(opaque[i].model);
        size_t r = 0;
        while (r < opaqueRuns.size() && !SameRun(opaqueRuns[r], opaque[i], mirrored)) ++r;
        if (r == opaqueRuns.size())
            opaqueRuns.push_back({opaque[i].shape, opaque[i].material->texture, mirrored, 0, 0});
        ++opaqueRuns[r].count;
        runOf[i] = static_cast<int>(r);
    }
    std::vector<int> next(opaqueRuns.size());
    int first = 0;
    // Counts of 3, 2 and 4 give starts of 0, 3 and 5 and nine instances in all. Each next entry
    // then advances as its run fills, which keeps the source order inside the run.
    for (size_t r = 0; r < opaqueRuns.size(); ++r) {
        opaqueRuns[r].first = next[r] = first;
        first += opaqueRuns[r].count;
    }
    instances.resize(static_cast<size_t>(first));
    for (size_t i = 0; i < opaque.size(); ++i)
        instances[static_cast<size_t>(next[static_cast<size_t>(runOf[i])]++)] =
            InstanceOf(opaque[i]);
    // Blending needs the order kept.
    for (const MeshDraw& d : transparent) {
        const bool mirrored = Mirrored(d.model);
        // Compares with the last run only, so kinds A A B A make three runs.
        if (transparentRuns.empty() || !SameRun(transparentRuns.back(), d, mirrored))
            transparentRuns.push_back(
                {d.shape, d.material->texture, mirrored, static_cast<int>(instances.size()), 0});
        ++transparentRuns.back().count;
        instances.push_back(InstanceOf(d));
    }
}

void SceneDraw::Clear() {
    opaque.clear();
    transparent.clear();
    instances.clear();
    opaqueRuns.clear();
    transparentRuns.clear();
    // Empties the vertices but keeps the batches and their textures.
    for (Batch& b : text) b.Clear();
    particles.Clear();
    lines.Clear();
    glyphs = particleCount = lineSegments = 0;
}

}  // namespace engine
