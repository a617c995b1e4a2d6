#pragma once

namespace BricksBreaker {

// Something a ball or a bomb blast can wear down.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void TakeDamage(int damage) = 0;
};

}  // namespace BricksBreaker
