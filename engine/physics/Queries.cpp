/*
 * Answers ray casts, sphere casts and sphere overlaps against the bodies of a world. A cast checks
 * its input, refreshes stale boxes and walks the cast trees; an accepted body's prims are tested
 * in their own frames, and the best hit is kept in one shared record whose shrinking distance
 * limits the tests that follow. An overlap takes the same route with nearest-point tests and no
 * direction, then sorts what it gathered, which lets the per-body variants drop repeats by
 * comparing neighbours.
 */
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/Convert.h"
#include "engine/physics/internal/QueryTrees.h"
#include "engine/physics/internal/WorldImpl.h"

namespace engine {
namespace {

using namespace physics_internal;

// Directions this close to a surface's tangent count as leaving it.
constexpr float kLeaving = 1e-6f;

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A rotation and an offset without scale, so lengths are the same on both sides and a distance or
// radius can be used in either frame.
struct Pose {
    glm::mat3 basis;
    glm::mat3 inverse;
    Vec3 origin;

    Vec3 ToLocal(Vec3 p) const { return inverse * (p - origin); }
    Vec3 DirToLocal(Vec3 d) const { return inverse * d; }
    Vec3 ToWorld(Vec3 p) const { return basis * p + origin; }
    Vec3 DirToWorld(Vec3 d) const { return basis * d; }
};

// The transpose equals the inverse only for a pure rotation; a basis with scale in it would make
// ToLocal wrong.
Pose MakePose(const glm::mat3& basis, Vec3 origin) {
    return {basis, glm::transpose(basis), origin};
}

Pose BodyPose(const Body& body) {
    const btTransform& t = body.rigid->getWorldTransform();
    return MakePose(ToMat3(t.getBasis()), ToVec3(t.getOrigin()));
}

// The prim's offset is given in the body frame, so it is turned by the body's basis before the
// body's origin is added.
Pose PrimPose(const Pose& body, const CastPrim& prim) {
    if (prim.atBodyOrigin) return body;
    return MakePose(body.basis * prim.basis, body.origin + body.basis * prim.position);
}

// A mask of 0b101 lets layers 0 and 2 through and stops layer 1. Triggers need the caller's
// consent on top of the layer bit.
bool Accepts(const Body& body, uint32_t mask, QueryTriggers triggers) {
    return ((mask >> body.def.layer) & 1u) != 0 &&
           (triggers == QueryTriggers::Hit || !body.def.isTrigger);
}

// Nearest point on a triangle; a centre on its plane is pushed out against `d`.
SurfacePoint NearestFacing(Vec3 a, Vec3 b, Vec3 c, Vec3 p, Vec3 d) {
    SurfacePoint s = NearestOnTriangle(a, b, c, p);
    // On the plane the normal comes from the winding alone. Left pointing along `d`, it would make
    // Cast::Test take a centre moving through the triangle for one that is leaving it.
    if (s.distance <= 1e-7f && glm::dot(s.normal, d) > 0) s.normal = -s.normal;
    return s;
}

// The best hit so far of one ray or sphere sweep, in world space.
struct Cast {
    Vec3 origin{0.0f};
    Vec3 dir{0.0f};
    float radius = 0;
    float skin = 0;
    bool ray = false;
    // Starts as the longest distance allowed and shrinks with the hits, so it can serve as the
    // sweep limit before anything is found.
    float bestT = 0;
    bool found = false;
    // Dot product of direction and normal: -1 is head-on, 0 is grazing, so the smaller value wins
    // a tie.
    float bestFacing = 0;
    Vec3 normal{0.0f};
    Vec3 point{0.0f};
    const Body* body = nullptr;
    int shape = 0;

    void Record(const Body& b, int bodyShape, float t, Vec3 n, Vec3 p) {
        // With two contacts at distance 0 and facings of -0.9 and -0.2, the first is kept
        // whichever comes first. If the body ties as well, the shape recorded earlier stays.
        const float facing = glm::dot(dir, n);
        // Equal distances (two surfaces at the start) go to the one met most head-on, then to
        // the body made first, so the answer does not hang on the order bodies are visited.
        if (found &&
            (t > bestT ||
             (t == bestT && (facing > bestFacing ||
                             (facing == bestFacing && b.handle.index >= body->handle.index)))))
            return;
        found = true;
        bestT = t;
        bestFacing = facing;
        normal = n;
        point = p;
        body = &b;
        shape = bodyShape;
    }

    // One convex piece, given in its own frame by its nearest-point and sweep functions.
    template <class Near, class Sweep>
    void Test(const Body& b, int bodyShape, const Pose& pose, Near near, Sweep sweep) {
        // Turning into the piece's frame keeps `d` at unit length, so the distances found there
        // hold in world space too.
        const Vec3 o = pose.ToLocal(origin), d = pose.DirToLocal(dir);
        const SurfacePoint s = near(o, d);
        if (ray) {
            // A ray that starts inside a solid passes out of it without a hit. Triangles have no
            // inside and never give a negative distance.
            if (s.distance < 0) return;
        } else if (s.distance - radius <= skin) {
            // A sphere of radius 0.5 whose centre is 0.505 from a wall has a gap of 0.005, within
            // the skin of 0.01, and hits at 0 if it moves in. Sliding along or moving off gives no
            // hit, and the piece is not swept: it is convex, so the gap will not close again.
            if (glm::dot(d, s.normal) < -kLeaving)
                Record(b, bodyShape, 0.0f, pose.DirToWorld(s.normal), pose.ToWorld(s.point));
            return;
        }
        // The limit is the best distance so far. Sweeps still return a hit exactly at the limit,
        // which is how ties reach Record.
        const std::optional<SweepHit> hit = sweep(o, d, radius, bestT);
        if (!hit) return;
        // The sweep gives the sphere's centre at contact; going back along the normal by the
        // radius lands on the surface. For a ray the radius is 0 and the two coincide.
        const Vec3 touch = o + d * hit->t - hit->normal * radius;
        Record(b, bodyShape, hit->t, pose.DirToWorld(hit->normal), pose.ToWorld(touch));
    }
};

// Whether a prim held in a ball of `bound` units about `center` lies beyond anything the
// cast could record: farther from the path so far than the sphere and its skin reach.
bool OutOfReach(const Cast& cast, Vec3 center, float bound) {
    // Measures from the ball's centre to the nearest point of the path, which ends at the best hit
    // so far, so prims behind a known hit drop out. With bound 1, radius 0.5 and skin 0.01 the
    // reach is 1.5125, slack included.
    const Vec3 rel = center - cast.origin;
    const float along = std::clamp(glm::dot(rel, cast.dir), 0.0f, cast.bestT);
    const Vec3 off = rel - cast.dir * along;
    // The slack covers rounding in the exact tests, which work in the prim's frame.
    const float reach = bound + cast.radius + cast.skin + 1e-3f * (1.0f + bound + cast.radius);
    return glm::dot(off, off) > reach * reach;
}

// Feeds a mesh's triangles to Cast::Test one by one as convex pieces. It holds references to the
// cast, body and pose, so it must not outlive the CastAgainst loop step that makes it.
class TriangleCast : public btTriangleCallback {
public:
    TriangleCast(Cast& cast, const Body& body, int shape, const Pose& pose)
        : _cast(cast), _body(body), _shape(shape), _pose(pose) {}

    void processTriangle(btVector3* t, int, int) override {
        const Vec3 a = ToVec3(t[0]), b = ToVec3(t[1]), c = ToVec3(t[2]);
        _cast.Test(
            _body, _shape, _pose, [&](Vec3 p, Vec3 d) { return NearestFacing(a, b, c, p, d); },
            [&](Vec3 o, Vec3 d, float r, float m) { return SweepTriangle(a, b, c, o, d, r, m); });
    }

private:
    Cast& _cast;
    const Body& _body;
    int _shape;
    const Pose& _pose;
};

void CastAgainst(Cast& cast, const Body& body) {
    const Pose bodyPose = BodyPose(body);
    for (const CastPrim& prim : body.prims) {
        // A negative bound means that no enclosing ball is known, so such a prim goes on to the
        // exact test.
        if (prim.kind != PrimKind::Mesh && prim.bound >= 0 &&
            OutOfReach(cast, bodyPose.ToWorld(prim.position), prim.bound))
            continue;
        const Pose pose = PrimPose(bodyPose, prim);
        if (prim.kind != PrimKind::Mesh) {
            cast.Test(
                body, prim.shape, pose, [&](Vec3 p, Vec3) { return NearestOnPrim(prim, p); },
                [&](Vec3 o, Vec3 d, float r, float m) { return SweepPrim(prim, o, d, r, m); });
            continue;
        }
        TriangleCast triangles(cast, body, prim.shape, pose);
        // Bullet's cast functions on this shape are not const, hence the cast.
        auto* mesh = const_cast<btBvhTriangleMeshShape*>(prim.mesh);
        const Vec3 from = pose.ToLocal(cast.origin);
        // The segment stops at the best hit so far, so triangles well beyond it need not be
        // visited.
        const Vec3 to = from + pose.DirToLocal(cast.dir) * cast.bestT;
        if (cast.ray) {
            mesh->performRaycast(&triangles, ToBt(from), ToBt(to));
        } else {
            // The skin has to be part of the box, or a triangle that the sphere rests near at the
            // start might not be visited and its contact at distance 0 would be lost.
            const float reach = cast.radius + cast.skin + 1e-4f;
            mesh->performConvexcast(&triangles, ToBt(from), ToBt(to),
                                    btVector3(-reach, -reach, -reach),
                                    btVector3(reach, reach, reach));
        }
    }
}

struct CastFilter {
    Cast& cast;
    uint32_t mask;
    QueryTriggers triggers;

    // Static, so that it can be handed over as a plain function with a context pointer. The
    // current best distance is returned for rejected bodies as well.
    static float Visit(void* context, const Body& body) {
        auto& f = *static_cast<CastFilter*>(context);
        if (Accepts(body, f.mask, f.triggers)) CastAgainst(f.cast, body);
        return f.cast.bestT;
    }
};

std::optional<CastHit> RunCast(const PhysicsWorld::Impl& w, const char* call, Vec3 origin,
                               Vec3 direction, float radius, float maxDistance, uint32_t mask,
                               QueryTriggers triggers, bool ray) {
    // NaN needs its own test because `NaN < 0` is false. An infinite distance is allowed and cut
    // further down; an infinite radius is refused.
    if (!Finite(origin) || !Finite(direction) || !std::isfinite(radius) || radius < 0 ||
        std::isnan(maxDistance) || maxDistance < 0) {
        Log::Warning(std::string("PhysicsWorld::") + call +
                     ": origin, direction, radius or distance out of range");
        return std::nullopt;
    }
    const float length = glm::length(direction);
    // A direction without length gives no hit and no log line, and must not reach the division
    // below.
    if (length < 1e-8f) return std::nullopt;
    // Has to come before the tree walk: a body whose box is out of date could be passed over.
    w.FlushAabbs();
    Cast cast;
    cast.origin = origin;
    // With a unit direction, `t` is a distance in units; the facing values and the sweep formulas
    // depend on this.
    cast.dir = direction / length;
    cast.radius = ray ? 0.0f : radius;
    cast.skin = ray ? 0.0f : kSphereCastContactSkin;
    cast.ray = ray;
    // Cutting infinity here also keeps NaN out of the path's end point, where a zero direction
    // component would be multiplied by it.
    cast.bestT = std::min(maxDistance, kMaxQueryDistance);
    CastFilter filter{cast, mask, triggers};
    const float pad = cast.radius + cast.skin + 1e-4f;
    w.queryTrees->Cast(mask, origin, cast.dir, cast.bestT, pad, &CastFilter::Visit, &filter);
    // The flag is needed because bestT holds the distance limit when nothing was hit.
    if (!cast.found) return std::nullopt;
    return CastHit{cast.point,        cast.normal, cast.bestT, cast.body->def.userId,
                   cast.body->handle, cast.shape};
}

class TriangleTouch : public btTriangleCallback {
public:
    TriangleTouch(Vec3 center, float radius) : _center(center), _radius(radius) {}
    void processTriangle(btVector3* t, int, int) override {
        // The callback cannot stop Bullet's walk, so after the first touch the remaining triangles
        // are skipped without a distance test.
        if (!touched)
            touched =
                NearestOnTriangle(ToVec3(t[0]), ToVec3(t[1]), ToVec3(t[2]), _center).distance <=
                _radius;
    }
    bool touched = false;

private:
    Vec3 _center;
    float _radius;
};

// Adds each shape of the body that reaches into the sphere.
void Reached(const Body& body, Vec3 center, float radius, std::vector<ShapeOverlap>& out) {
    const Pose bodyPose = BodyPose(body);
    for (const CastPrim& prim : body.prims) {
        const Pose pose = PrimPose(bodyPose, prim);
        const Vec3 c = pose.ToLocal(center);
        bool touched = false;
        if (prim.kind != PrimKind::Mesh) {
            // Distances are negative inside a solid, so a sphere wholly within one counts. A mesh
            // is tested by its triangles, so a sphere that floats inside a closed mesh without
            // meeting one does not.
            touched = NearestOnPrim(prim, c).distance <= radius;
        } else {
            TriangleTouch touch(c, radius);
            // The box around the sphere only picks candidates; TriangleTouch then measures the
            // exact distance.
            prim.mesh->processAllTriangles(&touch, ToBt(c - Vec3(radius)), ToBt(c + Vec3(radius)));
            touched = touch.touched;
        }
        if (touched) out.push_back({body.handle, body.def.userId, prim.shape});
    }
}

// The cast trees hold every body in the world, in the solver or not.
struct OverlapGather {
    Vec3 center;
    float radius;
    uint32_t mask;
    QueryTriggers triggers;
    std::vector<ShapeOverlap>& out;

    static void Visit(void* context, const Body& body) {
        auto& g = *static_cast<OverlapGather*>(context);
        if (Accepts(body, g.mask, g.triggers)) Reached(body, g.center, g.radius, g.out);
    }
};

// Shapes reached, by slot and then shape order.
void Overlap(const PhysicsWorld::Impl& w, Vec3 center, float radius, uint32_t mask,
             QueryTriggers triggers, std::vector<ShapeOverlap>& out) {
    // Cleared before the checks, so bad input leaves an empty list and not the last call's
    // results.
    out.clear();
    if (!Finite(center) || !std::isfinite(radius) || radius < 0) {
        Log::Warning("PhysicsWorld::OverlapSphere: centre or radius out of range");
        return;
    }
    w.FlushAabbs();
    OverlapGather gather{center, radius, mask, triggers, out};
    w.queryTrees->Overlap(mask, center - Vec3(radius), center + Vec3(radius), &OverlapGather::Visit,
                          &gather);
    // Besides fixing the order, this puts a body's entries next to one another, which
    // EachBodyReached relies on.
    std::sort(out.begin(), out.end(), [](const ShapeOverlap& a, const ShapeOverlap& b) {
        return a.body.index != b.body.index ? a.body.index < b.body.index : a.shape < b.shape;
    });
}

// Calls `add` once per body reached.
template <class Add>
void EachBodyReached(PhysicsWorld::Impl& w, Vec3 center, float radius, uint32_t mask,
                     QueryTriggers triggers, Add add) {
    // The list belongs to the world and is reused, so `add` must not start another query that
    // fills it.
    Overlap(w, center, radius, mask, triggers, w.queryScratch);
    // Entries (body 3, shape 0), (3, 2), (7, 0) lead to two calls, with the lowest reached shape
    // of bodies 3 and 7.
    for (size_t i = 0; i < w.queryScratch.size(); ++i)
        if (i == 0 || w.queryScratch[i].body != w.queryScratch[i - 1].body) add(w.queryScratch[i]);
}

}  // namespace

// Not the same as a sphere cast of radius 0, which keeps the contact skin and can report a start
// inside a solid.
std::optional<CastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                             uint32_t layerMask, QueryTriggers triggers) const {
    return RunCast(*_impl, "Raycast", origin, direction, 0.0f, maxDistance, layerMask, triggers,
                   true);
}

std::optional<CastHit> PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction,
                                                float maxDistance, uint32_t layerMask,
                                                QueryTriggers triggers) const {
    return RunCast(*_impl, "SphereCast", origin, direction, radius, maxDistance, layerMask,
                   triggers, false);
}

// Gives one id per body, so bodies that share a user id make it appear more than once.
std::vector<uint64_t> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                  QueryTriggers triggers) const {
    std::vector<uint64_t> ids;
    EachBodyReached(*_impl, center, radius, layerMask, triggers,
                    [&](const ShapeOverlap& s) { ids.push_back(s.userId); });
    return ids;
}

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<BodyHandle>& out,
                                 uint32_t layerMask, QueryTriggers triggers) const {
    out.clear();
    EachBodyReached(*_impl, center, radius, layerMask, triggers,
                    [&](const ShapeOverlap& s) { out.push_back(s.body); });
}

// Fills the caller's list directly, with an entry for each shape reached, and leaves the world's
// scratch list alone.
void PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<ShapeOverlap>& out,
                                 uint32_t layerMask, QueryTriggers triggers) const {
    Overlap(*_impl, center, radius, layerMask, triggers, out);
}

}  // namespace engine
