#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Watches its own item's position against the dead-zone and clear-zone lines (Z, world
// units) and reports entering and leaving the dead zone. An item on the launch position,
// or shot less than a second ago, is never examined.
class ZoneChecker : public engine::Component {
public:
    struct Settings {
        float deadZoneLinePositionZ = 2.3f;   // units
        float clearZoneLinePositionZ = 4.5f;  // units
    };
    static constexpr float kCheckInterval = 0.25f;   // s between two looks at the position
    static constexpr float kLeaveStartDelay = 1.0f;  // s after the shot

    ZoneChecker() = default;
    explicit ZoneChecker(const Settings& settings)
        : _deadZoneLinePositionZ(settings.deadZoneLinePositionZ),
          _clearZoneLinePositionZ(settings.clearZoneLinePositionZ) {}

    // +1 when an item becomes counted in the dead zone, -1 when it stops being counted.
    static inline engine::Event<int> EnterDeadZoneEvent;
    static inline engine::Event<int> ExitDeadZoneEvent;

    bool IsOnTheStart() const { return _isOnTheStart; }
    bool IsStayingInDeadZone() const { return _isStayingInDeadZone; }
    void SetOnStart() { _isOnTheStart = true; }
    // After a second of game time the item stops counting as standing on the launch position.
    engine::Routine ExitFromStart();

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnFrame() override;

private:
    void Uncount();

    float _deadZoneLinePositionZ = 2.3f;
    float _clearZoneLinePositionZ = 4.5f;
    bool _isOnTheStart = false;
    bool _isStayingInDeadZone = false;
    float _timeLeft = 0;  // s to the next look
    engine::Subscription _clearing;
};
