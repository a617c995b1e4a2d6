/*
 * A ball entering the trigger announces the explosion, damages what the overlap query finds and
 * deactivates the bomb.
 */
#include "game/bricks/item/Bomb.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/scene/Physics.h"
#include "game/bricks/Ball.h"
#include "game/bricks/item/IDamageable.h"

namespace BricksBreaker {

void Bomb::OnTriggerEntered(engine::SceneObject& other) {
    if (!other.GetComponent<Ball>()) return;
    const engine::Vec3 position = GetTransform().Position();
    // Raised before any damage: active cubes start their jump first, and one destroyed by the
    // blast then resets its body as it deactivates.
    BombExplodedEvent.Raise(position);
    for (engine::SceneObject* object :
         engine::Physics::OverlapSphere(position, _def.radius, _def.layerMask))
        if (auto* damageable = object->GetComponent<IDamageable>())
            damageable->TakeDamage(_def.power);
    Owner().SetActive(false);
}

}  // namespace BricksBreaker
