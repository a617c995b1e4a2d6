/*
 * Copies vectors, quaternions and rotation matrices component by component between the engine's
 * glm types and Bullet's, without normalising or changing units.
 */
#include "engine/physics/internal/Convert.h"

#include <LinearMath/btMatrix3x3.h>
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

namespace engine::physics_internal {

btVector3 ToBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion ToBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Vec3 ToVec3(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
// This constructor takes w first, while Bullet's takes it last, so the order differs from the
// opposite conversion.
Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

glm::mat3 ToMat3(const btMatrix3x3& m) {
    // glm is column-major: column i is the image of axis i.
    return glm::mat3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2],
                     m[2][2]);
}

}  // namespace engine::physics_internal
