/*
 * Runs coroutines on behalf of components. StartRoutine takes over the coroutine handle and
 * resumes it at once; RunRoutines then checks each frame what each routine waits for and resumes
 * those that are ready. Stopping only marks an entry finished, and RunRoutines erases marked
 * entries after its loop, so indexes hold while routine code runs. A parent and its child are
 * linked by id.
 */
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/internal/RoutineEntry.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-6;  // s; absorbs float steps summing to just under a wait
}  // namespace

RoutineHandle World::StartRoutine(Component& owner, Routine routine, RoutineHandle* slot) {
    auto handle = routine.Release();
    if (!handle) return {};
    if (!owner.IsActiveAndEnabled()) {
        // Release has handed over ownership, so the coroutine frame has to be freed here.
        handle.destroy();
        Log::Warning("routine not started: '" + owner.Owner().Name() + "' is inactive");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = _nextRoutineId++;
    // Id 0 stands for no routine, as the check of entry.child in RunRoutines shows, so the counter
    // skips it on wrap-around.
    if (_nextRoutineId == 0) _nextRoutineId = 1;
    entry->owner = &owner;
    entry->handle = handle;
    const RoutineHandle result{entry->id};
    // Filled before the first resume, so the routine's own code can already find its handle there.
    if (slot) *slot = result;
    _routines.push_back(std::move(entry));
    ResumeRoutine(_routines.size() - 1);
    return result;
}

void World::StopRoutine(const Component& owner, RoutineHandle handle) {
    for (auto& entry : _routines)
        if (entry->id == handle.id && entry->owner == &owner) {
            entry->finished = true;
            return;
        }
}

void World::StopAllRoutines(const Component& owner) {
    for (auto& entry : _routines)
        if (entry->owner == &owner) entry->finished = true;
}

// An id that is no longer in the list counts as ended, since finished entries are erased.
bool World::IsRoutineRunning(RoutineHandle handle) const {
    for (const auto& entry : _routines)
        if (entry->id == handle.id) return !entry->finished;
    return false;
}

void World::ResumeRoutine(size_t index) {
    RoutineEntry* entry = _routines[index].get();
    // While this is set, the erase in RunRoutines spares the entry even if it has been stopped, so
    // a routine may stop itself without its frame being freed under it.
    entry->running = true;
    entry->handle.resume();
    entry->running = false;
    if (entry->handle.done()) {
        entry->finished = true;
        return;
    }
    auto& promise = entry->handle.promise();
    if (promise.wait == detail::WaitKind::Child) {
        Routine child = std::move(promise.child);
        Component* owner = entry->owner;
        const uint32_t parentId = entry->id;
        // The child runs at once under the same owner. If it ends immediately, the parent goes on
        // at the next RunRoutines check.
        RoutineHandle childHandle = StartRoutine(*owner, std::move(child), nullptr);
        // `entry` may have moved: look it up again.
        for (auto& e : _routines)
            if (e->id == parentId) e->child = childHandle.id;
    }
}

void World::RunRoutines() {
    // Routines started during the pass, children included, are first checked in the next one. A
    // child sits behind its parent in the list, so when it ends on being resumed here, the parent
    // continues one pass later.
    const size_t count = _routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& entry = *_routines[i];
        if (entry.finished) continue;
        auto& p = entry.handle.promise();
        bool ready = false;
        switch (p.wait) {
            case detail::WaitKind::None:
            case detail::WaitKind::Frame:
                ready = true;
                break;
            case detail::WaitKind::GameTime:
                // With until at 0.5, a clock at 0.4999995 already counts as reached.
                ready = _time.time + kTimeEpsilon >= p.until;
                break;
            case detail::WaitKind::RealTime:
                ready = _time.realtimeSinceStartup + kTimeEpsilon >= p.until;
                break;
            case detail::WaitKind::Until:
                // An empty condition counts as met, so the routine does not wait forever.
                ready = !p.condition || p.condition();
                break;
            case detail::WaitKind::While:
                ready = !p.condition || !p.condition();
                break;
            case detail::WaitKind::Child:
                ready = !entry.child || !IsRoutineRunning({entry.child});
                break;
        }
        // The condition may have stopped this routine.
        if (ready && !_routines[i]->finished) {
            // Cleared before resuming, so that ResumeRoutine does not take a Child wait already
            // served for a new one.
            p.wait = detail::WaitKind::None;
            ResumeRoutine(i);
        }
    }
    std::erase_if(_routines, [](const auto& e) { return e->finished && !e->running; });
}

}  // namespace engine
