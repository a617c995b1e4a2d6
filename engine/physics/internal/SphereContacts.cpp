/*
 * Gives sphere pairs an algorithm that asks once for the nearest point on the other shape and
 * turns the answer into at most one new contact a call. Register puts two create functions into a
 * dispatcher's table, one for each order of the pair. When the dispatcher needs an algorithm,
 * Create looks at the actual shape and either builds a SphereConvexAlgorithm in the dispatcher's
 * memory or passes the request on to the configuration. The algorithm then keeps its manifold from
 * call to call, so contact points persist while the pair lives.
 */
#include "engine/physics/internal/SphereContacts.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletCollisionCommon.h>

#include <utility>

#include "engine/physics/internal/CastGeometry.h"
#include "engine/physics/internal/Convert.h"

namespace engine::physics_internal {
namespace {

// The dispatcher's table is keyed by shape type alone, so hulls that HullOf turns down arrive here
// too and are sorted out in Create.
constexpr int kServed[] = {BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE,
                           CONVEX_HULL_SHAPE_PROXYTYPE};

// The exact geometry of a hull shape is the one its user pointer names (set where the
// shapes are built); a scaled hull or one without it goes to the general algorithm.
const HullGeometry* HullOf(const btCollisionShape& shape) {
    if (shape.getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE) return nullptr;
    const auto& hull = static_cast<const btConvexHullShape&>(shape);
    if (hull.getLocalScaling() != btVector3(1, 1, 1)) return nullptr;
    return static_cast<const HullGeometry*>(hull.getUserPointer());
}

// NearestOnRounded relies on this test: its last branch dereferences HullOf without a check. A
// type accepted here needs its own branch there.
bool Served(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == CYLINDER_SHAPE_PROXYTYPE ||
           HullOf(shape) != nullptr;
}

// Nearest point of the shape's outside, its core grown by its margin (what the general
// algorithm collides), to `p` in the shape's frame.
SurfacePoint NearestOnRounded(const btCollisionShape& shape, Vec3 p) {
    const float margin = shape.getMargin();
    SurfacePoint s;
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const auto& box = static_cast<const btBoxShape&>(shape);
        s = NearestOnBox(ToVec3(box.getHalfExtentsWithoutMargin()), p);
    } else if (shape.getShapeType() == CYLINDER_SHAPE_PROXYTYPE) {
        const auto& cylinder = static_cast<const btCylinderShape&>(shape);
        // With up axis 0 the radius is core[1], the half height core[0], and a point (3, 5, 1)
        // goes in as (5, 3, 1). With up axis 1 each swap exchanges an element with itself and
        // changes nothing.
        const int up = cylinder.getUpAxis();
        const btVector3& core = cylinder.getHalfExtentsWithoutMargin();
        // The library reads an X cylinder's radius from Y and the others' from X.
        const float radius = core[up == 0 ? 1 : 0];
        // Swapping the axis onto Y is its own inverse, for the answer too.
        std::swap(p[up], p[1]);
        s = NearestOnCylinder(radius, core[up], p);
        std::swap(s.normal[up], s.normal[1]);
        std::swap(s.point[up], s.point[1]);
    } else {
        s = NearestOnHull(*HullOf(shape), p);
    }
    // Growing the core brings the surface nearer and moves its point outwards by the same amount.
    // For a core face at x = 0.96, a margin of 0.04 and a point at x = 2, the distance goes from
    // 1.04 to 1 and the surface point to x = 1.
    s.distance -= margin;
    s.point += s.normal * margin;
    return s;
}

class SphereConvexAlgorithm : public btActivatingCollisionAlgorithm {
public:
    // A manifold may be handed in, and then stays the caller's; with null, the first
    // processCollision gets one from the dispatcher.
    SphereConvexAlgorithm(btPersistentManifold* manifold,
                          const btCollisionAlgorithmConstructionInfo& info,
                          const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          bool sphereSecond)
        : btActivatingCollisionAlgorithm(info, w0, w1),
          _manifold(manifold),
          _sphereSecond(sphereSecond) {}

    ~SphereConvexAlgorithm() override {
        if (_ownManifold && _manifold) m_dispatcher->releaseManifold(_manifold);
    }

    // Measures from the sphere's centre in the other shape's frame, takes off the radius and
    // reports the result in world space. A call that finds nothing in reach adds no point but
    // still refreshes an own manifold.
    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        if (!_manifold) {
            _manifold =
                m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
            _ownManifold = true;
        }
        // The result object writes into this manifold, so it has to be set before a point is added
        // or refreshed.
        result->setPersistentManifold(_manifold);
        const btCollisionObjectWrapper* sphereWrap = _sphereSecond ? w1 : w0;
        const btCollisionObjectWrapper* otherWrap = _sphereSecond ? w0 : w1;
        const float radius =
            static_cast<const btSphereShape*>(sphereWrap->getCollisionShape())->getRadius();
        const btVector3 centre = sphereWrap->getWorldTransform().getOrigin();
        const btTransform& place = otherWrap->getWorldTransform();
        const SurfacePoint s =
            NearestOnRounded(*otherWrap->getCollisionShape(), ToVec3(place.invXform(centre)));
        // A centre 1.2 from the surface with radius 1 leaves a gap of 0.2; a centre 0.9 away gives
        // -0.1, an overlap.
        const float distance = s.distance - radius;
        // The general algorithm's reach; the manifold keeps what lies within its threshold.
        if (distance <=
            _manifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold) {
            // This normal runs from the other shape to the sphere, and a direction takes the
            // rotation without the translation. The order is read from the manifold, not from
            // _sphereSecond, as a manifold handed in has its own body order.
            const btVector3 normal = place.getBasis() * ToBt(s.normal);
            // Reported in the manifold's order: point on its second body, normal on it.
            if (_manifold->getBody0() == sphereWrap->getCollisionObject())
                result->addContactPoint(normal, place * ToBt(s.point), distance);
            else
                result->addContactPoint(-normal, centre - normal * radius, distance);
        }
        // Removes points of earlier calls that have parted or slid away. A manifold handed in is
        // left for its owner to refresh.
        if (_ownManifold) result->refreshContactPoints();
    }

    // A fraction of 1 leaves the whole motion free; no time of impact is computed here.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    // A manifold handed in is left out, since it is for its owner to report.
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (_manifold && _ownManifold) manifolds.push_back(_manifold);
    }

private:
    btPersistentManifold* _manifold;
    // True once processCollision has obtained the manifold itself; it decides who releases,
    // refreshes and reports it.
    bool _ownManifold = false;
    bool _sphereSecond;
};

// The dispatcher's pool slots are sized for the library's own algorithms and not checked.
static_assert(sizeof(SphereConvexAlgorithm) <= sizeof(btConvexConvexAlgorithm));

}  // namespace

struct SphereContacts::Create : btCollisionAlgorithmCreateFunc {
    Create(btCollisionConfiguration& c, bool sphereSecond) : config(c) { m_swapped = sphereSecond; }

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        const btCollisionShape& other = *(m_swapped ? w0 : w1)->getCollisionShape();
        // The fallback asks the configuration, not the dispatcher: the dispatcher's table holds
        // this very function for the pair, and asking it would recurse without end.
        if (!Served(other))
            return config
                .getCollisionAlgorithmCreateFunc(w0->getCollisionShape()->getShapeType(),
                                                 w1->getCollisionShape()->getShapeType())
                ->CreateCollisionAlgorithm(info, w0, w1);
        // The object is built in memory from the dispatcher, so whoever ends it must run the
        // destructor and then hand the memory back to that dispatcher.
        void* memory =
            info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereConvexAlgorithm));
        return new (memory) SphereConvexAlgorithm(info.m_manifold, info, w0, w1, m_swapped);
    }

    // Used at each fallback, so the configuration must outlive the use of this function.
    btCollisionConfiguration& config;
};

SphereContacts::SphereContacts(btCollisionConfiguration& config)
    : _sphereFirst(std::make_unique<Create>(config, false)),
      _sphereSecond(std::make_unique<Create>(config, true)) {}

SphereContacts::~SphereContacts() = default;

void SphereContacts::Register(btCollisionDispatcher& dispatcher) const {
    for (int type : kServed) {
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, type, _sphereFirst.get());
        dispatcher.registerCollisionCreateFunc(type, SPHERE_SHAPE_PROXYTYPE, _sphereSecond.get());
    }
}

// Needs no instance, as the replacement entries come from the configuration. Algorithms already
// created are not touched; the change takes effect when the next one is made.
void SphereContacts::Unregister(btCollisionDispatcher& dispatcher,
                                btCollisionConfiguration& config) {
    for (int type : kServed) {
        dispatcher.registerCollisionCreateFunc(
            SPHERE_SHAPE_PROXYTYPE, type,
            config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, type));
        dispatcher.registerCollisionCreateFunc(
            type, SPHERE_SHAPE_PROXYTYPE,
            config.getCollisionAlgorithmCreateFunc(type, SPHERE_SHAPE_PROXYTYPE));
    }
}

}  // namespace engine::physics_internal
