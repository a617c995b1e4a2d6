/*
 * Reuses clones of templates instead of creating one per request. One list holds free and
 * handed-out clones alike; its order decides which free clone is reused first, while takenOrder
 * gives the order of the handed-out ones. Take and Return flip the out flag, switch the clone's
 * active state and move its entry to the back. A template is recognised by its address, so it must
 * stay in place while the pool has entries for it.
 */
#include "engine/core/ScenePool.h"

#include <algorithm>

namespace engine {

SceneObject& ScenePool::Take(const Template& templ, Vec3 position, Quat rotation,
                             Transform* parent) {
    // Clones destroyed with their scene drop out of the pool.
    std::erase_if(_entries, [](const Entry& e) { return !e.clone; });
    Entry* chosen = nullptr;
    for (auto& e : _entries)
        if (e.templ == &templ && !e.out) {
            chosen = &e;
            break;
        }
    if (!chosen) {
        SceneObject& clone = _world.Clone(templ, parent, false);
        _entries.push_back({&templ, Ref<SceneObject>(&clone), false, 0});
        chosen = &_entries.back();
    }
    SceneObject& clone = *chosen->clone.Get();
    // A reused clone may still hang under the parent of its last use.
    if (clone.GetTransform().Parent() != parent) clone.GetTransform().SetParent(parent, false);
    clone.GetTransform().SetPositionAndRotation(position, rotation);
    chosen->out = true;
    chosen->takenOrder = ++_takeCounter;
    // Move to the back so the next free search finds the oldest returned first.
    Entry taken = *chosen;
    // chosen no longer points at this entry after the erase, so the copy is taken first.
    _entries.erase(_entries.begin() + (chosen - _entries.data()));
    _entries.push_back(taken);
    // Activated last, once the clone is placed and its entry recorded, so hooks triggered here see
    // both.
    clone.SetActive(true);
    return clone;
}

bool ScenePool::Return(SceneObject& clone) {
    for (auto& e : _entries)
        if (e.clone.Is(&clone)) {
            if (!e.out) return false;
            e.out = false;
            clone.SetActive(false);
            // Freed clones queue behind older free ones.
            Entry freed = e;
            _entries.erase(_entries.begin() + (&e - _entries.data()));
            _entries.push_back(freed);
            return true;
        }
    return false;
}

bool ScenePool::IsHandedOut(const SceneObject& clone) const {
    for (const auto& e : _entries)
        if (e.clone.Is(&clone)) return e.out;
    return false;
}

std::vector<SceneObject*> ScenePool::Collect(const Template* templ) const {
    std::vector<const Entry*> out;
    // A clone destroyed while handed out keeps its entry until the next Take, so dead references
    // are skipped here.
    for (const auto& e : _entries)
        if ((!templ || e.templ == templ) && e.out && e.clone) out.push_back(&e);
    std::sort(out.begin(), out.end(),
              [](auto* a, auto* b) { return a->takenOrder < b->takenOrder; });
    std::vector<SceneObject*> result;
    for (auto* e : out) result.push_back(e->clone.Get());
    return result;
}

std::vector<SceneObject*> ScenePool::HandedOut(const Template& templ) const {
    return Collect(&templ);
}
std::vector<SceneObject*> ScenePool::HandedOutAll() const {
    return Collect(nullptr);
}

size_t ScenePool::FreeCount(const Template& templ) const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [&](const Entry& e) {
        return e.templ == &templ && !e.out && e.clone;
    }));
}

void ScenePool::Prewarm(const Template& templ, int count, Transform* parent) {
    for (int i = 0; i < count; ++i) {
        SceneObject& clone = _world.Clone(templ, parent, false);
        // The order 0 is never compared: only handed-out clones are sorted, and Take numbers those
        // from 1 upwards.
        _entries.push_back({&templ, Ref<SceneObject>(&clone), false, 0});
    }
}

}  // namespace engine
