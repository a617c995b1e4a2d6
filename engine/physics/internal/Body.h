#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/BodyDef.h"
#include "engine/physics/BodyHandle.h"
#include "engine/physics/internal/CastGeometry.h"

class btCollisionShape;
class btRigidBody;
struct btDbvtNode;
class btTriangleIndexVertexArray;

namespace engine::physics_internal {

// Solver shapes of one body (root last) and the mesh data they point into.
struct OwnedShapes {
    // Declared so that shapes go first, then the mesh data they point into.
    std::vector<std::vector<float>> meshVertices;
    std::vector<std::vector<int>> meshIndices;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes;
    // The solver hulls' own geometry (each hull shape's user pointer), for exact contacts.
    std::vector<std::unique_ptr<const HullGeometry>> solverHulls;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    btCollisionShape* root = nullptr;
    Vec3 unitInertia{1.0f};  // kg·units² per kg of mass, body frame

    OwnedShapes();
    ~OwnedShapes();
    OwnedShapes(OwnedShapes&&) noexcept;
    OwnedShapes& operator=(OwnedShapes&&) noexcept;
};

struct Body {
    BodyHandle handle;
    BodyDef def;         // current settings; position and rotation live in the solver body
    Vec3 shapeScale{1};  // def.scale with each component clamped for the shapes
    bool inWorld = false;
    // In the solver's world and broad phase. A kinematic body that meets no dynamic one stays
    // out: its touches are found through the cast trees (see CastContacts).
    bool inSolver = false;
    bool countedDynamic = false;  // counted in the world's dynamic bodies of `countedLayer`
    uint8_t countedLayer = 0;
    bool aabbStale = false;  // moved as a kinematic target; broad-phase box not yet updated
    btDbvtNode* queryLeaf = nullptr;  // entry in the cast tree of its layer while in the world
    uint8_t queryLayer = 0;           // layer of that tree
    bool queryStale = false;          // that entry's box may be out of date
    Vec3 pendingSpin{0.0f};           // rad/s², angular acceleration for the next step
    OwnedShapes shapes;
    std::vector<CastPrim> prims;
    std::unique_ptr<btRigidBody> rigid;

    Body();
    ~Body();
};

// Builds solver shapes and query prims for `shapes` at `scale`. Meshes on dynamic bodies
// become hulls; degenerate shapes are replaced by small boxes, with a log line.
void BuildShapes(const std::vector<Shape>& shapes, Vec3 scale, bool dynamic, OwnedShapes& owned,
                 std::vector<CastPrim>& prims);

}  // namespace engine::physics_internal
