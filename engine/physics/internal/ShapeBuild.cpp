/*
 * Turns a body's shape descriptions into Bullet collision shapes and, side by side, into exact
 * prims for the cast queries. BuildShapes clears both outputs, then visits each description with
 * one Builder, whose overloads apply the body scale, make the solver shape and pass it on with its
 * prim. Meshes and convex points are baked into the body frame, while the other kinds keep a
 * separate position and rotation. Finish must come last, since it picks the root from the gathered
 * children and computes the inertia. Bullet objects refer to each other by raw pointer, so
 * OwnedShapes keeps them all.
 */
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/internal/Body.h"
#include "engine/physics/internal/Convert.h"

namespace engine::physics_internal {

// Defined here, where the Bullet classes are complete types, as deleting through their owning
// pointers requires.
OwnedShapes::OwnedShapes() = default;
OwnedShapes::~OwnedShapes() = default;
OwnedShapes::OwnedShapes(OwnedShapes&&) noexcept = default;
OwnedShapes& OwnedShapes::operator=(OwnedShapes&&) noexcept = default;
Body::Body() = default;
Body::~Body() = default;

namespace {

constexpr float kMinHalfSize = 5e-4f;  // units; keeps every shape a solid

// Turns +Y onto the shape's axis.
Quat AxisTurn(Axis axis) {
    switch (axis) {
        case Axis::X:
            return glm::angleAxis(-glm::half_pi<float>(), Vec3(0, 0, 1));
        case Axis::Z:
            return glm::angleAxis(glm::half_pi<float>(), Vec3(1, 0, 0));
        case Axis::Y:
            break;
    }
    return QuatIdentity();
}

// How much the body scale stretches each axis of a turned shape.
Vec3 ScaleAlong(Quat rotation, Vec3 scale) {
    // Column i is the shape's axis i in the body frame. With scale (2, 1, 1) and a quarter turn
    // about Z, the shape's X lies along body Y and gets 1, while its Y gets 2.
    const glm::mat3 r = glm::mat3_cast(rotation);
    return Vec3(glm::length(scale * r[0]), glm::length(scale * r[1]), glm::length(scale * r[2]));
}

// Capped at a quarter of the smallest half size, so that the margin of a thin shape cannot use up
// its core.
float EdgeRounding(float smallestHalf) {
    return std::min(kConvexEdgeRounding, 0.25f * smallestHalf);
}

// Larger stretch across the axis `skip`. A round section cannot become an ellipse, so it grows to
// cover both directions: (2, 1, 3) with skip 1 gives 3.
float MaxOfTwo(Vec3 v, int skip) {
    return skip == 0 ? std::max(v.y, v.z) : skip == 1 ? std::max(v.x, v.z) : std::max(v.x, v.y);
}

class Builder {
public:
    Builder(Vec3 scale, bool dynamic, OwnedShapes& owned, std::vector<CastPrim>& prims)
        : _scale(scale), _dynamic(dynamic), _owned(owned), _prims(prims) {}

    int shapeIndex = 0;  // of the shape being added

    void operator()(const BoxShape& s) {
        const Vec3 half =
            glm::max(glm::abs(s.halfExtents) * ScaleAlong(s.rotation, _scale), Vec3(kMinHalfSize));
        AddBox(half, s.center * _scale, s.rotation);
    }

    void operator()(const SphereShape& s) {
        // A sphere stays a sphere under uneven scale, so the largest factor is used.
        const float r =
            std::max(std::fabs(s.radius) * std::max({_scale.x, _scale.y, _scale.z}), kMinHalfSize);
        CastPrim prim{.kind = PrimKind::Sphere, .position = s.center * _scale, .radius = r};
        Add(std::make_unique<btSphereShape>(r), prim, QuatIdentity());
    }

    void operator()(const CapsuleShape& s) {
        const int axis = int(s.axis);
        const Vec3 along = ScaleAlong(s.rotation, _scale);
        const float r = std::max(std::fabs(s.radius) * MaxOfTwo(along, axis), kMinHalfSize);
        // The height includes both caps. Radius 1 and height 3 leave a segment of 1, so halfHeight
        // is 0.5; a height below 2r is raised to it and leaves a segment of 0.
        const float height = std::max(std::fabs(s.height) * along[axis], 2 * r);
        const float segment = height - 2 * r;
        std::unique_ptr<btCollisionShape> shape;
        if (s.axis == Axis::X)
            shape = std::make_unique<btCapsuleShapeX>(r, segment);
        else if (s.axis == Axis::Z)
            shape = std::make_unique<btCapsuleShapeZ>(r, segment);
        else
            shape = std::make_unique<btCapsuleShape>(r, segment);
        // Bullet's X and Z variants already run along their own axis, so the solver child gets
        // only the shape's rotation. The prim always runs along +Y and needs the axis turn first.
        CastPrim prim{.kind = PrimKind::Capsule,
                      .position = s.center * _scale,
                      .basis = glm::mat3_cast(s.rotation * AxisTurn(s.axis)),
                      .radius = r,
                      .halfHeight = segment / 2};
        Add(std::move(shape), prim, s.rotation);
    }

    void operator()(const CylinderShape& s) {
        const int axis = int(s.axis);
        const Vec3 along = ScaleAlong(s.rotation, _scale);
        const float r = std::max(std::fabs(s.radius) * MaxOfTwo(along, axis), kMinHalfSize);
        const float half = std::max(std::fabs(s.height) * along[axis] / 2, kMinHalfSize);
        std::unique_ptr<btCylinderShape> shape;
        if (s.axis == Axis::X)
            shape = std::make_unique<btCylinderShapeX>(btVector3(half, r, r));
        else if (s.axis == Axis::Z)
            shape = std::make_unique<btCylinderShapeZ>(btVector3(r, r, half));
        else
            shape = std::make_unique<btCylinderShape>(btVector3(r, half, r));
        shape->setMargin(EdgeRounding(std::min(r, half)));
        CastPrim prim{.kind = PrimKind::Cylinder,
                      .position = s.center * _scale,
                      .basis = glm::mat3_cast(s.rotation * AxisTurn(s.axis)),
                      .radius = r,
                      .halfHeight = half};
        Add(std::move(shape), prim, s.rotation);
    }

    void operator()(const ConvexShape& s) { AddHull(Bake(s.points, s.center, s.rotation)); }

    void operator()(const MeshShape& s) {
        std::vector<Vec3> vertices = Bake(s.vertices, s.center, s.rotation);
        // Bullet's BVH mesh shape is for bodies that do not move. The vertices are already baked,
        // so they go straight to the hull.
        if (_dynamic) {
            Log::Warning(
                "PhysicsWorld: a dynamic body cannot carry a triangle mesh; using its hull");
            AddHull(std::move(vertices));
            return;
        }
        std::vector<int> indices;
        size_t dropped = 0;
        // The bound skips an incomplete last triangle: with 7 indices, the loop takes those at 0
        // and 3 and stops at 6.
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            const uint32_t a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
                ++dropped;
                continue;
            }
            indices.insert(indices.end(), {int(a), int(b), int(c)});
        }
        if (dropped > 0 || s.indices.size() % 3 != 0)
            Log::Warning("PhysicsWorld: mesh has " + std::to_string(dropped) +
                         " triangles with bad indices (or a stray index); they are left out");
        if (indices.empty()) {
            Log::Error("PhysicsWorld: mesh without triangles; the shape is left out");
            return;
        }
        std::vector<float> flat;
        flat.reserve(vertices.size() * 3);
        for (const Vec3& v : vertices) flat.insert(flat.end(), {v.x, v.y, v.z});
        // The vertex array does not copy its input, so the buffers move to their owner before
        // their addresses are taken and must not be resized afterwards.
        _owned.meshVertices.push_back(std::move(flat));
        _owned.meshIndices.push_back(std::move(indices));
        std::vector<float>& vs = _owned.meshVertices.back();
        std::vector<int>& is = _owned.meshIndices.back();
        _owned.meshes.push_back(std::make_unique<btTriangleIndexVertexArray>(
            int(is.size() / 3), is.data(), int(3 * sizeof(int)), int(vs.size() / 3), vs.data(),
            int(3 * sizeof(float))));
        auto shape = std::make_unique<btBvhTriangleMeshShape>(_owned.meshes.back().get(), true);
        CastPrim prim{.kind = PrimKind::Mesh, .mesh = shape.get()};
        Add(std::move(shape), prim, QuatIdentity());
    }

    void Finish() {
        // Reached when there were no shapes or they were all left out. The root is still a valid
        // shape, and the inertia gets a fixed nonzero value because there is no volume to compute
        // it from.
        if (_children.empty()) {
            _owned.root = Keep(std::make_unique<btEmptyShape>());
            _owned.unitInertia = Vec3(1.0f / 6.0f);
            return;
        }
        const Child& only = _children.front();
        // A lone child already in the body frame serves as the root directly. Baked hulls and
        // meshes qualify whenever they are the only child.
        if (_children.size() == 1 && only.position == Vec3(0.0f) &&
            only.rotation == QuatIdentity()) {
            _owned.root = only.shape;
        } else {
            // The compound does not own its children; they stay in `shapes`. Its AABB tree is
            // built only for more than 8 of them.
            auto compound = std::make_unique<btCompoundShape>(_children.size() > 8);
            for (const Child& c : _children)
                compound->addChildShape(btTransform(ToBt(c.rotation), ToBt(c.position)), c.shape);
            _owned.root = Keep(std::move(compound));
        }
        _owned.unitInertia = Vec3(0.0f);
        if (_dynamic) {
            btVector3 inertia;
            // Computed for mass 1, so the result scales linearly with the real mass. Bodies that
            // are not dynamic keep zero.
            _owned.root->calculateLocalInertia(1.0f, inertia);
            _owned.unitInertia = ToVec3(inertia);
        }
    }

private:
    struct Child {
        btCollisionShape* shape;
        Vec3 position;
        Quat rotation;
    };

    btCollisionShape* Keep(std::unique_ptr<btCollisionShape> shape) {
        _owned.shapes.push_back(std::move(shape));
        return _owned.shapes.back().get();
    }

    // Keeps the child and prim lists in step. `rotation` is the solver's placement and may differ
    // from the prim's basis, which for capsules and cylinders also holds the axis turn.
    void Add(std::unique_ptr<btCollisionShape> shape, const CastPrim& prim, Quat rotation) {
        _children.push_back({Keep(std::move(shape)), prim.position, rotation});
        _prims.push_back(prim);
        _prims.back().shape = shapeIndex;
        _prims.back().bound = BoundOf(prim);
        _prims.back().atBodyOrigin = prim.position == Vec3(0.0f) && prim.basis == glm::mat3(1.0f);
    }

    void AddBox(Vec3 half, Vec3 center, Quat rotation) {
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        box->setMargin(EdgeRounding(std::min({half.x, half.y, half.z})));
        CastPrim prim{.kind = PrimKind::Box,
                      .position = center,
                      .basis = glm::mat3_cast(rotation),
                      .halfExtents = half};
        Add(std::move(box), prim, rotation);
    }

    // Points in the body frame with the shape's placement and the body scale applied.
    std::vector<Vec3> Bake(const std::vector<Vec3>& points, Vec3 center, Quat rotation) const {
        std::vector<Vec3> out;
        out.reserve(points.size());
        // Scale comes last and acts along the body axes. Point (1, 0, 0) with centre (0, 2, 0), no
        // rotation and scale (2, 1, 1) lands at (2, 2, 0).
        for (const Vec3& p : points) out.push_back((center + rotation * p) * _scale);
        return out;
    }

    void AddHull(std::vector<Vec3> points) {
        auto geometry = std::make_shared<HullGeometry>(MakeHull(points));
        // Also covers an empty point list, so the code after this branch can take the address of
        // the first point. Flat points from (0, 0, 0) to (4, 0, 2) give half sizes (2, 5e-4, 1)
        // around (2, 0, 1).
        if (geometry->faces.empty()) {
            Log::Error(
                "PhysicsWorld: convex shape spans no volume; using a small box around its points");
            Vec3 lo(0.0f), hi(0.0f);
            if (!points.empty()) {
                lo = hi = points.front();
                for (const Vec3& p : points) {
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
            }
            AddBox(glm::max((hi - lo) / 2.0f, Vec3(kMinHalfSize)), (hi + lo) / 2.0f,
                   QuatIdentity());
            return;
        }
        // The solver hull is shrunk by its margin so that its rounded outside keeps the faces.
        btConvexHullComputer computer;
        // The last argument limits the shrink to a quarter of the hull's inner radius. The return
        // value is the distance the faces really moved, which is why it becomes the margin below.
        const float shrink = computer.compute(&points[0].x, int(sizeof(Vec3)), int(points.size()),
                                              kConvexEdgeRounding, 0.25f);
        auto shape = std::make_unique<btConvexHullShape>();
        // `false` puts off the bounds update for each point; the single recalcLocalAabb call after
        // the loop does it once.
        for (int i = 0; i < computer.vertices.size(); ++i)
            shape->addPoint(computer.vertices[i], false);
        shape->recalcLocalAabb();
        shape->setMargin(std::max(shrink, 0.0f));
        shape->initializePolyhedralFeatures();
        std::vector<Vec3> core;
        core.reserve(size_t(computer.vertices.size()));
        for (int i = 0; i < computer.vertices.size(); ++i)
            core.push_back(ToVec3(computer.vertices[i]));
        auto solverHull = std::make_unique<const HullGeometry>(MakeHull(core));
        if (!solverHull->faces.empty()) {
            // The shape carries the face data of its shrunk core, not of the sharp hull in the
            // prim. The pointer stays null if the core spans no volume, so readers must check it.
            shape->setUserPointer(const_cast<HullGeometry*>(solverHull.get()));
            _owned.solverHulls.push_back(std::move(solverHull));
        }
        CastPrim prim{.kind = PrimKind::Hull, .hull = std::move(geometry)};
        Add(std::move(shape), prim, QuatIdentity());
    }

    Vec3 _scale;
    bool _dynamic;
    OwnedShapes& _owned;
    std::vector<CastPrim>& _prims;
    std::vector<Child> _children;
};

}  // namespace

void BuildShapes(const std::vector<Shape>& shapes, Vec3 scale, bool dynamic, OwnedShapes& owned,
                 std::vector<CastPrim>& prims) {
    // Destroys the shapes of an earlier build, so old root and prim mesh pointers are invalid from
    // here on.
    owned = OwnedShapes{};
    prims.clear();
    Builder builder(scale, dynamic, owned, prims);
    for (size_t i = 0; i < shapes.size(); ++i) {
        // Prims record the source index because a left-out mesh adds none: if shape 1 of three is
        // dropped, the prims carry 0 and 2.
        builder.shapeIndex = int(i);
        std::visit(builder, shapes[i]);
    }
    builder.Finish();
}

}  // namespace engine::physics_internal
