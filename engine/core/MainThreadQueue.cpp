/*
 * Collects callables under a mutex and runs them in batches.
 */
#include "engine/core/MainThreadQueue.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_work;
}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(g_mutex);
    g_work.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(g_mutex);
        batch.swap(g_work);
    }
    // Runs with the mutex released, so work may call Post itself; under the lock that would
    // deadlock.
    for (auto& work : batch) work();
}

size_t MainThreadQueue::Pending() {
    std::lock_guard lock(g_mutex);
    return g_work.size();
}

}  // namespace engine
