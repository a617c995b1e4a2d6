#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

// Identifies a started routine. Stopping an ended or unknown routine is a no-op, and a
// handle stays "set" until the code that holds it clears it.
struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    void Clear() { id = 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// Suspension points a routine may await.
struct WaitSeconds {  // game time (stops while the time scale is 0)
    float seconds;
};
struct WaitRealSeconds {  // real time, foreground frames only
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Routine;

namespace detail {
enum class WaitKind { None, Frame, GameTime, RealTime, Until, While, Child };
struct RoutinePromise;
}  // namespace detail

// A timed routine: a C++20 coroutine owned by a component (Component::StartRoutine).
// It runs its first step inside the start call, then resumes once per frame after the
// per-frame calls, each at its own turn in start order.
class Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    Handle Release() { return std::exchange(_handle, {}); }

private:
    void Destroy() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

namespace detail {

struct RoutinePromise {
    WaitKind wait = WaitKind::None;
    double until = 0;  // target time for timed waits
    std::function<bool()> condition;
    Routine child{nullptr};  // a nested routine started by `co_await OtherRoutine()`

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitRealSeconds w);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(WaitWhile w);
    std::suspend_always await_transform(Routine nested);
};

}  // namespace detail
}  // namespace engine
