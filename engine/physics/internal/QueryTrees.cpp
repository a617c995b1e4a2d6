#include "engine/physics/internal/QueryTrees.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

#include "engine/physics/internal/Body.h"
#include "engine/physics/internal/Convert.h"

namespace engine::physics_internal {

struct QueryTrees::Storage {
    struct Layer {
        btDbvt tree;
        std::vector<Body*> stale;
        int changes = 0;  // leaves added, removed or moved since the tree was last rebuilt
    };
    std::array<Layer, 32> layers;
    uint32_t filled = 0;  // layers whose tree holds a body
    uint32_t stale = 0;   // layers with boxes to refresh
    btAlignedObjectArray<const btDbvtNode*> stack;
    struct Entry {
        const btDbvtNode* node;
        float t;  // units along the cast where it enters the node's box
    };
    std::vector<Entry> castStack;
};

namespace {

// A rebuild waits for at least this many changed leaves (or a quarter of the layer's).
constexpr int kRebuildChanges = 4;
// Groups of up to this many leaves are paired best-first; larger ones are split in halves.
// Pairing costs the cube of the count, so the groups stay small.
constexpr int kRebuildBottomUp = 16;

btDbvtVolume BoxOf(const Body& body) {
    if (const btBroadphaseProxy* proxy = body.rigid->getBroadphaseHandle())
        return btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    Vec3 lo, hi;
    QueryTrees::CastBox(body, lo, hi);
    return btDbvtVolume::FromMM(ToBt(lo), ToBt(hi));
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
    Storage::Layer& layer = _s->layers[body.queryLayer];
    body.queryLeaf = layer.tree.insert(BoxOf(body), &body);
    ++layer.changes;
    _s->filled |= 1u << body.queryLayer;
    _s->stale |= 1u << body.queryLayer;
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
    ++layer.changes;
    _s->stale |= 1u << body.queryLayer;
    if (!layer.tree.m_root) _s->filled &= ~(1u << body.queryLayer);
}

void QueryTrees::Touch(Body& body) {
    if (!body.queryLeaf || body.queryStale) return;
    body.queryStale = true;
    _s->layers[body.queryLayer].stale.push_back(&body);
    _s->stale |= 1u << body.queryLayer;
}

void QueryTrees::CastBox(const Body& body, Vec3& lo, Vec3& hi) {
    btVector3 a, b;
    body.rigid->getCollisionShape()->getAabb(body.rigid->getWorldTransform(), a, b);
    const float pad = std::max(float(gContactBreakingThreshold), body.def.contactOffset);
    lo = ToVec3(a) - Vec3(pad);
    hi = ToVec3(b) + Vec3(pad);
}

void QueryTrees::Refresh(int l) {
    if (((_s->stale >> l) & 1u) == 0) return;
    _s->stale &= ~(1u << l);
    Storage::Layer& layer = _s->layers[size_t(l)];
    for (Body* body : layer.stale) {
        body->queryStale = false;
        btDbvtVolume box = BoxOf(*body);
        layer.tree.update(body->queryLeaf, box);
    }
    layer.changes += int(layer.stale.size());
    layer.stale.clear();
    // Leaves put in one at a time make a loose tree, which every cast then walks; once a
    // good part of the layer has changed it is rebuilt, for less than a frame of casts costs.
    if (layer.changes >= std::max(kRebuildChanges, layer.tree.m_leaves / 4)) {
        layer.changes = 0;
        layer.tree.optimizeTopDown(kRebuildBottomUp);
    }
}

void QueryTrees::Overlap(uint32_t mask, Vec3 lo, Vec3 hi, Visit visit, void* context) {
    const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(lo), ToBt(hi));
    auto& stack = _s->stack;
    for (uint32_t bits = mask & _s->filled; bits != 0; bits &= bits - 1) {
        const int l = std::countr_zero(bits);
        Refresh(l);
        const btDbvt& tree = _s->layers[size_t(l)].tree;
        if (!tree.m_root || !Intersect(tree.m_root->volume, box)) continue;
        // Only nodes that meet the box go on the stack.
        stack.resize(0);
        stack.push_back(tree.m_root);
        while (stack.size() > 0) {
            const btDbvtNode* node = stack[stack.size() - 1];
            stack.pop_back();
            if (!node->isinternal()) {
                visit(context, *static_cast<const Body*>(node->data));
                continue;
            }
            for (const btDbvtNode* child : node->childs)
                if (Intersect(child->volume, box)) stack.push_back(child);
        }
    }
}

void QueryTrees::Cast(uint32_t mask, Vec3 from, Vec3 dir, float length, float pad, CastVisit visit,
                      void* context) {
    Vec3 inverse;
    for (int i = 0; i < 3; ++i) inverse[i] = dir[i] == 0 ? float(BT_LARGE_FLOAT) : 1.0f / dir[i];
    // Where the segment enters the node's fattened box; past `length` when it misses.
    auto entry = [&](const btDbvtNode* node) {
        const btVector3& lo = node->volume.Mins();
        const btVector3& hi = node->volume.Maxs();
        float t0 = 0, t1 = length;
        for (int i = 0; i < 3; ++i) {
            float a = (lo[i] - pad - from[i]) * inverse[i];
            float b = (hi[i] + pad - from[i]) * inverse[i];
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
        }
        return t0 <= t1 ? t0 : std::numeric_limits<float>::infinity();
    };
    auto& stack = _s->castStack;
    for (uint32_t bits = mask & _s->filled; bits != 0; bits &= bits - 1) {
        const int l = std::countr_zero(bits);
        Refresh(l);
        const btDbvt& tree = _s->layers[size_t(l)].tree;
        if (!tree.m_root) continue;
        stack.clear();
        if (const float t = entry(tree.m_root); t <= length) stack.push_back({tree.m_root, t});
        while (!stack.empty()) {
            const auto [node, t] = stack.back();
            stack.pop_back();
            if (t > length) continue;
            if (!node->isinternal()) {
                length = std::min(length, visit(context, *static_cast<const Body*>(node->data)));
                continue;
            }
            const btDbvtNode* near = node->childs[0];
            const btDbvtNode* far = node->childs[1];
            float tNear = entry(near), tFar = entry(far);
            if (tFar < tNear) {
                std::swap(near, far);
                std::swap(tNear, tFar);
            }
            // The nearer child goes on top, so it is walked first.
            if (tFar <= length) stack.push_back({far, tFar});
            if (tNear <= length) stack.push_back({near, tNear});
        }
    }
}

}  // namespace engine::physics_internal
