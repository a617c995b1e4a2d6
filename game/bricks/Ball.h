#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace BricksBreaker {

class RaycastMover;

// A ball of the player's stream. It waits at the launch point until shot, wears down the
// numbered items it touches, and returns at the finish zone or when recalled.
class Ball : public engine::Component {
public:
    static inline engine::Event<> BallReturnedEvent;  // once per returned shot ball
    static constexpr int kPower = 1;                  // damage per contact

    void Shoot(engine::Vec3 direction);
    // Back to the pool, counted as returned. Only a shot ball still on the board returns;
    // a waiting ball or a second call for the same flight does nothing.
    void ReturningToFinish();

    bool IsShot() const { return _shot; }
    RaycastMover* Mover() const { return _mover; }

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnContact(const engine::ContactInfo& contact) override;
    void OnTriggerEntered(engine::SceneObject& other) override;

private:
    int _power = kPower;
    RaycastMover* _mover = nullptr;
    bool _shot = false;
    engine::Subscription _recall;
};

}  // namespace BricksBreaker
