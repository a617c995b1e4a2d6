#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine::physics_internal {

struct Body;

// One box tree per layer for casts, so a cast walks only the layers of its mask and never
// the bodies it filters out. Boxes are refreshed lazily: a body whose box may have changed
// is brought up to date at the next cast that reads its layer.
class QueryTrees {
public:
    QueryTrees();
    ~QueryTrees();
    QueryTrees(const QueryTrees&) = delete;
    QueryTrees& operator=(const QueryTrees&) = delete;

    // The body entered or left the world (in the solver, its broad-phase box is current).
    void Add(Body& body);
    void Remove(Body& body);
    // Its box may have changed since the last cast.
    void Touch(Body& body);

    using Visit = void (*)(void* context, const Body& body);
    // Returns how far along the cast a body can still matter (at most the length it had).
    using CastVisit = float (*)(void* context, const Body& body);
    // Calls `visit` for each body of the mask whose box, fattened by `pad` units on every
    // side, meets the segment from `from` along unit `dir`, nearer boxes first; the segment
    // ends where the last visit says, so the boxes beyond a hit are skipped.
    void Cast(uint32_t mask, Vec3 from, Vec3 dir, float length, float pad, CastVisit visit,
              void* context);

    // Calls `visit` for each body of the mask whose box meets the box from `lo` to `hi`.
    void Overlap(uint32_t mask, Vec3 lo, Vec3 hi, Visit visit, void* context);

    // Box of a body outside the solver: its shapes' box, padded like a broad-phase entry and
    // out to its contact offset, so two such boxes meet whenever the pair may touch.
    static void CastBox(const Body& body, Vec3& lo, Vec3& hi);

private:
    void Refresh(int layer);

    struct Storage;
    std::unique_ptr<Storage> _s;
};

}  // namespace engine::physics_internal
