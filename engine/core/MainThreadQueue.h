#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed back to the main thread by service threads. Any thread may Post; the
// frame loop drains it once per frame on the main thread, in posting order.
class MainThreadQueue {
public:
    static void Post(std::function<void()> work);
    // Runs everything posted so far (work posted while draining waits for the next drain).
    static void Drain();
    static size_t Pending();
};

}  // namespace engine
