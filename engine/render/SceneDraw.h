#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

// What the renderer hands a graphics device: the meshes, texts, particles and lines one
// camera sees, and the interface's triangles.
namespace engine {

struct BatchVertex {
    Vec3 position{0, 0, 0};
    Vec2 uv{0, 0};
    Vec4 color{1, 1, 1, 1};  // the same at a triangle's three corners: it is drawn flat
};

// Triangles sharing one texture (null: plain white).
struct Batch {
    TexturePtr texture;
    std::vector<BatchVertex> vertices;
    bool clipped = false;
    Vec4 clip{0, 0, 0, 0};  // x, y, width, height in pixels, when clipped
    void Clear() { vertices.clear(); }
    // Corners counter-clockwise as seen: a (uv a), b, c, d.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uvA, Vec2 uvC, Vec4 color);
};

struct MeshDraw {
    PrimitiveShape shape = PrimitiveShape::Cube;
    Mat4 model{1};
    const Material* material = nullptr;
    float distance = 0;  // from the camera, for blending order
};

// One copy of a shape as the instanced mesh shader takes it.
struct MeshInstance {
    Mat4 model{1};
    glm::mat3 normalMatrix{1};
    Vec4 color{1, 1, 1, 1};
    Vec4 emissionLit{0, 0, 0, 1};  // rgb emission, a: 1 when lit
};

// Copies of one shape with one texture, drawn in one call: instances[first, first + count).
struct MeshRun {
    PrimitiveShape shape = PrimitiveShape::Cube;
    TexturePtr texture;
    bool mirrored = false;  // a mirrored transform turns the winding around
    int first = 0, count = 0;
};

// Everything one camera sees, ready for the GPU.
struct SceneDraw {
    Mat4 view{1}, projection{1};
    Vec3 toLight{0, 1, 0};  // unit, towards the light
    Vec3 lightColor{1, 1, 1};
    Vec3 ambient{0.4f, 0.4f, 0.4f};
    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> transparent;  // far to near
    // The meshes grouped for drawing: every opaque copy of a shape and texture in one run
    // (near to far inside it); transparent ones keep their order, neighbours that match
    // sharing a run.
    std::vector<MeshInstance> instances;
    std::vector<MeshRun> opaqueRuns, transparentRuns;
    std::vector<Batch> text;  // one per font atlas
    Batch particles;
    Batch lines;
    int glyphs = 0, particleCount = 0, lineSegments = 0;
    void Clear();
    // Fills instances and the runs from opaque and transparent.
    void GroupMeshes();
};

}  // namespace engine
