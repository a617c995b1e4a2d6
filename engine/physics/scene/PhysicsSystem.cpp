/*
 * Keeps one Mirror per scene object and carries poses both ways between transforms and solver
 * bodies. Components mark a mirror dirty; Prepare then rebuilds its body or pushes a changed
 * transform, using the transform version to tell game moves from its own writes. FixedStep relies
 * on its order: sync, step, write back the awake dynamic poses, deliver new contacts.
 */
#include "engine/physics/scene/PhysicsSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/Rigidbody.h"

namespace engine {

PhysicsSystem::PhysicsSystem(const PhysicsWorldDef& def) : _world(def) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<PhysicsSystem>() : nullptr;
}

// Creates the entry on first use, dirty and with a null handle. References stay valid while other
// mirrors are added, since unordered_map does not move its elements, but end with Forget.
PhysicsSystem::Mirror& PhysicsSystem::MirrorOf(SceneObject& object) {
    Mirror& m = _mirrors[static_cast<uint64_t>(object.InstanceId())];
    m.object = &object;
    return m;
}

void PhysicsSystem::Forget(SceneObject& object) {
    auto it = _mirrors.find(static_cast<uint64_t>(object.InstanceId()));
    if (it == _mirrors.end()) return;
    if (!it->second.handle.IsNull()) _world.DestroyBody(it->second.handle);
    _mirrors.erase(it);
}

SceneObject* PhysicsSystem::ObjectOf(uint64_t userId) const {
    auto it = _mirrors.find(userId);
    return it == _mirrors.end() ? nullptr : it->second.object;
}

SceneObject* PhysicsSystem::ObjectOf(BodyHandle body) const {
    return ObjectOf(_world.UserId(body));
}

void PhysicsSystem::Rebuild(Mirror& m) {
    m.shapesDirty = false;
    // A new body replaces the old one, so handles fetched earlier go stale; Rigidbody::Handle()
    // asks for the current one each time.
    if (!m.handle.IsNull()) _world.DestroyBody(m.handle);
    m.handle = {};
    if (!m.body && m.colliders.empty()) return;
    const Transform& t = m.object->GetTransform();
    BodyDef def;
    def.kind = m.body ? (m.body->IsKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic)
                      : BodyKind::Static;
    if (m.body) {
        const auto& s = m.body->GetSettings();
        def.mass = s.mass;
        def.drag = s.drag;
        def.angularDrag = s.angularDrag;
        def.freeze = s.constraints;
    }
    def.position = t.Position();
    def.rotation = t.Rotation();
    def.scale = t.LossyScale();
    // Layers index 32 masks, so 40 becomes 31 and -1 becomes 0.
    def.layer = static_cast<uint8_t>(std::clamp(m.object->Layer(), 0, 31));
    def.userId = static_cast<uint64_t>(m.object->InstanceId());
    def.enabled = false;
    for (size_t i = 0; i < m.colliders.size(); ++i) {
        const auto& s = m.colliders[i]->GetSettings();
        def.shapes.push_back(s.shape);
        // One trigger collider makes the whole body a trigger, and the largest contact offset
        // wins. Friction and bounciness come from the first collider alone: 0.6 followed by 0.2
        // gives 0.6.
        def.isTrigger = def.isTrigger || s.isTrigger;
        def.contactOffset = std::max(def.contactOffset, s.contactOffset);
        if (i == 0) {
            def.friction = s.friction;
            def.bounciness = s.bounciness;
        }
    }
    m.handle = _world.CreateBody(def);
    m.seenVersion = t.Version();
    m.seenScale = def.scale;
    m.enabled = false;
    UpdateEnabled(m);
}

void PhysicsSystem::UpdateEnabled(Mirror& m) {
    if (m.handle.IsNull()) return;
    // With a Rigidbody, its own switch decides and the colliders' are not asked; a static body
    // needs at least one enabled collider.
    bool wanted = m.object->ActiveInHierarchy() && (!m.body || m.body->Enabled());
    if (wanted && !m.body)
        wanted = std::any_of(m.colliders.begin(), m.colliders.end(),
                             [](Collider* c) { return c->Enabled(); });
    if (wanted == m.enabled) return;
    m.enabled = wanted;
    if (wanted) {
        // A pooled clone may have been placed while it was off.
        const Transform& t = m.object->GetTransform();
        _world.SetPosition(m.handle, t.Position());
        _world.SetRotation(m.handle, t.Rotation());
        m.seenVersion = t.Version();
    }
    _world.SetEnabled(m.handle, wanted);
}

void PhysicsSystem::Refresh(SceneObject& object) {
    Mirror& m = MirrorOf(object);
    // Prepare goes first because UpdateEnabled does nothing while the handle is null.
    Prepare(m);
    UpdateEnabled(m);
}

void PhysicsSystem::Prepare(Mirror& m) {
    if (m.shapesDirty) Rebuild(m);
    // Bodies that are off are skipped; UpdateEnabled gives them the current position and rotation
    // when they are switched on.
    if (!m.enabled || m.handle.IsNull()) return;
    const Transform& t = m.object->GetTransform();
    if (t.Version() == m.seenVersion) return;
    const Vec3 scale = t.LossyScale();
    if (scale != m.seenScale) {
        _world.SetScale(m.handle, scale);
        m.seenScale = scale;
    }
    if (m.body && m.body->IsKinematic()) {
        _world.MovePose(m.handle, t.Position(), t.Rotation());
    } else {
        _world.SetPosition(m.handle, t.Position());
        _world.SetRotation(m.handle, t.Rotation());
    }
    m.seenVersion = t.Version();
}

void PhysicsSystem::Sync() {
    for (auto& [id, m] : _mirrors) Prepare(m);
}

void PhysicsSystem::FixedStep(float dt) {
    Sync();
    _world.Step(dt);
    for (auto& [id, m] : _mirrors) {
        // Kinematic and static bodies take their pose from the transform, so only awake dynamic
        // ones are written back.
        if (!m.enabled || !m.body || m.body->IsKinematic() || _world.IsSleeping(m.handle)) continue;
        Transform& t = m.object->GetTransform();
        t.SetPositionAndRotation(_world.GetPosition(m.handle), _world.GetRotation(m.handle));
        // Without this, the next Prepare would take the write-back for a game move and set the
        // pose on the body again.
        m.seenVersion = t.Version();
    }
    const auto began = _world.NewContacts();
    // A copy, because handlers may change the world while the loop runs.
    const std::vector<ContactEvent> contacts(began.begin(), began.end());
    for (const ContactEvent& contact : contacts) Dispatch(contact);
}

void PhysicsSystem::Dispatch(const ContactEvent& contact) {
    SceneObject* a = ObjectOf(contact.userA);
    SceneObject* b = ObjectOf(contact.userB);
    if (!a || !b) return;
    // An object switched off by an earlier contact of this step hears no more of them.
    auto deliver = [&contact](SceneObject& self, SceneObject& other, bool flip) {
        if (!self.ActiveInHierarchy() || !other.ActiveInHierarchy()) return;
        std::vector<Component*> listeners;
        listeners.reserve(self.Components().size());
        for (const auto& c : self.Components()) listeners.push_back(c.get());
        // The event is told from the side of a; for b the vectors turn round, so a normal of (0,
        // 1, 0) arrives as (0, -1, 0).
        ContactInfo info{&other, contact.point, flip ? -contact.normal : contact.normal,
                         flip ? -contact.relativeVelocity : contact.relativeVelocity};
        for (Component* c : listeners) {
            if (!self.ActiveInHierarchy() || !other.ActiveInHierarchy()) return;
            if (!c->IsActiveAndEnabled()) continue;
            if (contact.kind == ContactKind::Collision)
                ComponentHooks::Contact(*c, info);
            else
                ComponentHooks::Trigger(*c, other);
        }
    };
    deliver(*a, *b, false);
    deliver(*b, *a, true);
}

}  // namespace engine
