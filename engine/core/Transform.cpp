/*
 * Keeps a tree of local poses and derives world poses from them on demand. Setters end in
 * MarkDirty, which flags the cached matrices of the whole subtree; LocalToWorld and WorldToLocal
 * rebuild them at the next read. Rotation and LossyScale walk up the parents instead of taking the
 * matrix apart.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* child : _children)
        if (child->Owner().Name() == childName) return child;
    return nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // The walk starts at the new parent itself, so parenting a transform to itself is refused as
    // well.
    for (Transform* p = parent; p; p = p->_parent)
        if (p == this) return;  // would make a cycle
    // Read before Detach, because the world pose and the active state still depend on the old
    // parent here.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    const bool wasActive = _owner.ActiveInHierarchy();
    Detach();
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    if (worldPositionStays) {
        if (parent) {
            const Quat parentRot = parent->Rotation();
            const Vec3 parentScale = parent->LossyScale();
            // World rotation is parent * local, so the inverse of the parent's goes on the left.
            _localRotation = glm::inverse(parentRot) * worldRot;
            _localPosition = parent->InverseTransformPoint(worldPos);
            // World scale 3 under parent scale 2 gives local 1.5. The floor keeps a parent scale
            // of 0 out of the divisor.
            _localScale = worldScale / glm::max(parentScale, Vec3(1e-9f));
        } else {
            _localPosition = worldPos;
            _localRotation = worldRot;
            _localScale = worldScale;
        }
    }
    MarkDirty();
    _owner.OnHierarchyChanged(wasActive);
}

// Leaves the cached matrices as they are, so a caller that keeps the transform has to call
// MarkDirty, as SetParent does.
void Transform::Detach() {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

// Descends even when the flags are already set, because the version has to rise on each change and
// not only on the first one after a read.
void Transform::MarkDirty() {
    _worldDirty = true;
    _inverseDirty = true;
    ++_version;
    for (Transform* child : _children) child->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    _localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    _localScale = s;
    MarkDirty();
}

Mat4 Transform::LocalToWorld() const {
    if (_worldDirty) {
        // Translation * rotation * scale, written out: the same numbers without two products.
        const glm::mat3 r = glm::mat3_cast(_localRotation);
        Mat4 local(1);
        for (int c = 0; c < 3; ++c) local[c] = Vec4(r[c] * _localScale[c], 0);
        local[3] = Vec4(_localPosition, 1);
        // The recursion refreshes stale ancestors first. A local x of 1 under an unrotated parent
        // at x 10 with scale 2 ends up at 12.
        _world = _parent ? _parent->LocalToWorld() * local : local;
        _worldDirty = false;
    }
    return _world;
}

const Mat4& Transform::WorldToLocal() const {
    // Has its own flag, since LocalToWorld may have cleared _worldDirty long before the inverse is
    // first asked for.
    if (_inverseDirty) {
        _worldInverse = glm::inverse(LocalToWorld());
        _inverseDirty = false;
    }
    return _worldInverse;
}

Vec3 Transform::Position() const {
    return Vec3(LocalToWorld()[3]);
}

Quat Transform::Rotation() const {
    return _parent ? glm::normalize(_parent->Rotation() * _localRotation) : _localRotation;
}

// Multiplies per axis and ignores rotation, so under a rotated parent with uneven scale it only
// approximates the matrix.
Vec3 Transform::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return Vec3(WorldToLocal() * Vec4(world, 1));
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

uint64_t Transform::Version() const {
    return _version;
}

}  // namespace engine
