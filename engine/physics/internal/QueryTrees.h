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

    // The body entered or left the solver world (its broad-phase box is current).
    void Add(Body& body);
    void Remove(Body& body);
    // Its box may have changed since the last cast.
    void Touch(Body& body);

    using Visit = void (*)(void* context, const Body& body);
    // Calls `visit` for each body of the mask whose box meets the segment from `from`
    // along unit `dir` for `length` units, fattened by `pad` units on every side.
    void Cast(uint32_t mask, Vec3 from, Vec3 dir, float length, float pad, Visit visit,
              void* context);

private:
    struct Storage;
    std::unique_ptr<Storage> _s;
};

}  // namespace engine::physics_internal
