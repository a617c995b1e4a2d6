/*
 * Answers scene-level queries by forwarding them to the world of the current PhysicsSystem and
 * turning the user ids it returns into scene objects. Each query calls Sync first, so transforms
 * changed since the last step are seen at their new place. With no system installed, queries come
 * back empty and the layer call does nothing.
 */
#include "engine/physics/scene/Physics.h"

#include "engine/physics/scene/PhysicsSystem.h"

namespace engine {
namespace {
// A hit whose id has no mirror is still returned, with a null object.
std::optional<RaycastHit> ToHit(PhysicsSystem& system, const std::optional<CastHit>& hit) {
    if (!hit) return std::nullopt;
    return RaycastHit{hit->point, hit->normal, hit->distance, system.ObjectOf(hit->userId)};
}
}  // namespace

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                           uint32_t layerMask, QueryTriggers triggers) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) return std::nullopt;
    system->Sync();
    return ToHit(*system,
                 system->Bodies().Raycast(origin, direction, maxDistance, layerMask, triggers));
}

std::optional<RaycastHit> Physics::SphereCast(Vec3 origin, float radius, Vec3 direction,
                                              float maxDistance, uint32_t layerMask) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) return std::nullopt;
    system->Sync();
    return ToHit(*system,
                 system->Bodies().SphereCast(origin, radius, direction, maxDistance, layerMask));
}

std::vector<SceneObject*> Physics::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                 QueryTriggers triggers) {
    std::vector<SceneObject*> out;
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!system) return out;
    system->Sync();
    // Ids without a mirror are left out, so the result holds no null pointers.
    for (uint64_t id : system->Bodies().OverlapSphere(center, radius, layerMask, triggers))
        if (SceneObject* object = system->ObjectOf(id)) out.push_back(object);
    return out;
}

// No Sync here: the layer matrix does not depend on transforms.
void Physics::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (PhysicsSystem* system = PhysicsSystem::Current())
        system->Bodies().SetLayerCollision(layerA, layerB, collide);
}

}  // namespace engine
