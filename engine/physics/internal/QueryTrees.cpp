#include "engine/physics/internal/QueryTrees.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/internal/Body.h"
#include "engine/physics/internal/Convert.h"

namespace engine::physics_internal {

struct QueryTrees::Storage {
    struct Layer {
        btDbvt tree;
        std::vector<Body*> stale;
    };
    std::array<Layer, 32> layers;
    btAlignedObjectArray<const btDbvtNode*> stack;
};

namespace {

btDbvtVolume BoxOf(const Body& body) {
    const btBroadphaseProxy* proxy = body.rigid->getBroadphaseHandle();
    return btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
}

struct LeafVisit : btDbvt::ICollide {
    QueryTrees::Visit visit;
    void* context;
    void Process(const btDbvtNode* leaf) override {
        visit(context, *static_cast<const Body*>(leaf->data));
    }
};

}  // namespace

QueryTrees::QueryTrees() : _s(std::make_unique<Storage>()) {}
QueryTrees::~QueryTrees() = default;

void QueryTrees::Add(Body& body) {
    if (body.queryLeaf) return;
    body.queryLayer = body.def.layer;
    body.queryLeaf = _s->layers[body.queryLayer].tree.insert(BoxOf(body), &body);
}

void QueryTrees::Remove(Body& body) {
    if (!body.queryLeaf) return;
    Storage::Layer& layer = _s->layers[body.queryLayer];
    if (body.queryStale) {
        std::erase(layer.stale, &body);
        body.queryStale = false;
    }
    layer.tree.remove(body.queryLeaf);
    body.queryLeaf = nullptr;
}

void QueryTrees::Touch(Body& body) {
    if (!body.queryLeaf || body.queryStale) return;
    body.queryStale = true;
    _s->layers[body.queryLayer].stale.push_back(&body);
}

void QueryTrees::Cast(uint32_t mask, Vec3 from, Vec3 dir, float length, float pad, Visit visit,
                      void* context) {
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
        signs[i] = inverse[i] < 0;
    }
    const btVector3 rayFrom = ToBt(from), rayTo = ToBt(from + dir * length);
    LeafVisit policy;
    policy.visit = visit;
    policy.context = context;
    for (int l = 0; l < 32; ++l) {
        if (((mask >> l) & 1u) == 0) continue;
        Storage::Layer& layer = _s->layers[size_t(l)];
        for (Body* body : layer.stale) {
            body->queryStale = false;
            btDbvtVolume box = BoxOf(*body);
            layer.tree.update(body->queryLeaf, box);
        }
        layer.stale.clear();
        if (!layer.tree.m_root) continue;
        layer.tree.rayTestInternal(layer.tree.m_root, rayFrom, rayTo, inverse, signs, length,
                                   btVector3(-pad, -pad, -pad), btVector3(pad, pad, pad), _s->stack,
                                   policy);
    }
}

}  // namespace engine::physics_internal
