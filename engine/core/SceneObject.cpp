/*
 * Keeps components in step with an object's effective active state, which depends on its own flag
 * and on its ancestors. SetActive and reparenting lead to RefreshActive, which walks the subtree
 * and passes each component to the world. Attach does the same for a single new component.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(World& world, Scene* scene, std::string name)
    : _world(world), _scene(scene) {
    SetName(std::move(name));
}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
    if (!_activeSelf || _destroying) return false;
    const Transform* parent = _transform.Parent();
    return parent ? parent->Owner().ActiveInHierarchy() : true;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive();
}

void SceneObject::OnHierarchyChanged(bool wasActive) {
    if (Transform* parent = _transform.Parent()) {
        // Children live in their parent's scene.
        Scene* target = parent->Owner()._scene;
        if (target != _scene) _world.MoveToScene(*this, *target);
    }
    // wasActive is the state from before the reparenting; the subtree is walked only if the
    // effective state changed.
    if (wasActive != ActiveInHierarchy()) RefreshActive();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._owner = this;
    _components.push_back(std::move(component));
    // Must come before OnCreated: a cached null for this type would hide the new component from
    // GetComponent in its hook.
    ForgetLookups();
    _world.Register(c);
    c._created = true;
    c.OnCreated();
    _world.RefreshComponent(c);
}

void SceneObject::RefreshActive() {
    // Indices, not iterators: hooks may add components or children.
    for (size_t i = 0; i < _components.size(); ++i) _world.RefreshComponent(*_components[i]);
    const auto children = _transform.Children();
    for (Transform* child : children) child->Owner().RefreshActive();
}

}  // namespace engine
