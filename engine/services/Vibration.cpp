/*
 * Passes vibration requests to an installed rumble function and records what became of them. The
 * switch, the rumble function and the record live in one static state, used without a lock.
 */
#include "engine/services/Vibration.h"

namespace engine {
namespace {

struct State {
    bool enabled = true;
    Vibration::Rumble rumble;
    std::vector<Vibration::Call> calls;
};

State& S() {
    static State state;
    return state;
}

void Record(Vibration::Call call) {
    auto& calls = S().calls;
    // The bound keeps the record from growing in a long run; the oldest entry goes first.
    if (calls.size() >= Vibration::kMaxRecorded) calls.erase(calls.begin());
    calls.push_back(call);
}

void Buzz(Vibration::Kind kind, int milliseconds, float strength) {
    // `dropped` tells only about the switch. With the switch on and no rumble installed, both
    // flags stay false.
    Vibration::Call call{kind, milliseconds, false, !S().enabled};
    if (S().enabled && S().rumble) call.delivered = S().rumble(milliseconds, strength);
    Record(call);
}

}  // namespace

void Vibration::Init() {
    Record({Kind::Init, 0, false, false});
}

void Vibration::VibratePop() {
    Buzz(Kind::Pop, kPopMilliseconds, 0.5f);
}

void Vibration::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    Buzz(Kind::Vibrate, milliseconds, 0.8f);
}

void Vibration::SetEnabled(bool enabled) {
    S().enabled = enabled;
}
bool Vibration::Enabled() {
    return S().enabled;
}
void Vibration::SetRumble(Rumble rumble) {
    S().rumble = std::move(rumble);
}
// This is the live record, not a snapshot: later requests and ClearCalls change it under the
// caller.
const std::vector<Vibration::Call>& Vibration::Calls() {
    return S().calls;
}
void Vibration::ClearCalls() {
    S().calls.clear();
}

}  // namespace engine
