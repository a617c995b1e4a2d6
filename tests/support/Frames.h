#pragma once
// Runs of frames for tests that drive a world by hand. What one frame is (input aged or
// not, a bot fed first) stays with each fixture; how many to run, and until when, is here.
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

inline constexpr float kFrameStep = 1.0f / 60.0f;  // s per frame, as the headless runner

// Whole frames in `seconds`, rounded to the nearest.
inline int FramesIn(float seconds) {
    return static_cast<int>(seconds / kFrameStep + 0.5f);
}

inline void RunFrames(int count, const std::function<void()>& frame) {
    for (int i = 0; i < count; ++i) frame();
}

// Frames until `done` holds (true) or `seconds` of frames have run (false).
inline bool RunUntil(const std::function<bool()>& done, float seconds,
                     const std::function<void()>& frame) {
    for (int i = 0, n = FramesIn(seconds); i < n && !done(); ++i) frame();
    return done();
}

// Frames with a short real pause after each, so other threads (services answering, files
// written) can make progress, until `done` holds (true) or the wall-clock `limit` (false).
inline bool RunUntilWallClock(const std::function<bool()>& done, std::chrono::milliseconds limit,
                              const std::function<void()>& frame) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        frame();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

}  // namespace testsupport
