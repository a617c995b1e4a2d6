#include "engine/core/ScenePool.h"

#include <algorithm>

namespace engine {

GameObject& ScenePool::Take(const Prefab& templ, Vec3 position, Quat rotation, Transform* parent) {
    // Clones destroyed with their scene drop out of the pool.
    std::erase_if(_entries, [](const Entry& e) { return !e.clone; });
    Entry* chosen = nullptr;
    for (auto& e : _entries)
        if (e.templ == &templ && !e.out) {
            chosen = &e;
            break;
        }
    if (!chosen) {
        GameObject& clone = _world.Instantiate(templ, parent, false);
        _entries.push_back({&templ, Ref<GameObject>(&clone), false, 0});
        chosen = &_entries.back();
    }
    GameObject& clone = *chosen->clone.Get();
    if (clone.GetTransform().Parent() != parent) clone.GetTransform().SetParent(parent, false);
    clone.GetTransform().SetPositionAndRotation(position, rotation);
    chosen->out = true;
    chosen->takenOrder = ++_takeCounter;
    // Move to the back so the next free search finds the oldest returned first.
    Entry taken = *chosen;
    _entries.erase(_entries.begin() + (chosen - _entries.data()));
    _entries.push_back(taken);
    clone.SetActive(true);
    return clone;
}

bool ScenePool::Return(GameObject& clone) {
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

bool ScenePool::IsHandedOut(const GameObject& clone) const {
    for (const auto& e : _entries)
        if (e.clone.Is(&clone)) return e.out;
    return false;
}

std::vector<GameObject*> ScenePool::Collect(const Prefab* templ) const {
    std::vector<const Entry*> out;
    for (const auto& e : _entries)
        if ((!templ || e.templ == templ) && e.out && e.clone) out.push_back(&e);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->takenOrder < b->takenOrder; });
    std::vector<GameObject*> result;
    for (auto* e : out) result.push_back(e->clone.Get());
    return result;
}

std::vector<GameObject*> ScenePool::HandedOut(const Prefab& templ) const { return Collect(&templ); }
std::vector<GameObject*> ScenePool::HandedOutAll() const { return Collect(nullptr); }

size_t ScenePool::FreeCount(const Prefab& templ) const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [&](const Entry& e) {
        return e.templ == &templ && !e.out && e.clone;
    }));
}

void ScenePool::Prewarm(const Prefab& templ, int count, Transform* parent) {
    for (int i = 0; i < count; ++i) {
        GameObject& clone = _world.Instantiate(templ, parent, false);
        _entries.push_back({&templ, Ref<GameObject>(&clone), false, 0});
    }
}

}  // namespace engine
