#pragma once
#include <functional>
#include <vector>

namespace engine {

// The vibration driver: a short pop, a buzz of some milliseconds, one global switch.
// A desktop has no motor, so requests go to a game controller's rumble when the platform
// installed one; every request is recorded so tests can read what was asked.
class Vibration {
public:
    enum class Kind { Init, Pop, Vibrate };
    struct Call {
        Kind kind = Kind::Init;
        int milliseconds = 0;
        bool delivered = false;  // reached a rumble motor
        bool dropped = false;    // the switch was off
    };

    static void Init();
    static void VibratePop();  // a short tap, kPopMilliseconds long
    // Non-positive durations do nothing.
    static void Vibrate(int milliseconds);

    static void SetEnabled(bool enabled);
    static bool Enabled();

    // The motor: given milliseconds and a strength 0..1, true when a rumble started.
    using Rumble = std::function<bool(int milliseconds, float strength)>;
    static void SetRumble(Rumble rumble);

    // The newest kMaxRecorded calls, oldest first.
    static const std::vector<Call>& Calls();
    static void ClearCalls();

    static constexpr int kPopMilliseconds = 20;
    static constexpr size_t kMaxRecorded = 256;
};

}  // namespace engine
