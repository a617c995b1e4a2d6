#pragma once
#include "engine/core/Math.h"

class btMatrix3x3;
class btQuaternion;
class btVector3;

// Between our math types and the solver's; defined where the solver headers are seen.
namespace engine::physics_internal {

btVector3 ToBt(Vec3 v);
btQuaternion ToBt(Quat q);
Vec3 ToVec3(const btVector3& v);
Quat ToQuat(const btQuaternion& q);
glm::mat3 ToMat3(const btMatrix3x3& m);

}  // namespace engine::physics_internal
