/*
 * Finds a scene's parentless objects by filtering its object list, and runs the completion
 * callbacks of an asynchronous operation.
 */
#include "engine/core/Scene.h"

#include "engine/core/SceneObject.h"

namespace engine {

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> roots;
    for (SceneObject* object : _objects)
        if (!object->GetTransform().Parent()) roots.push_back(object);
    return roots;
}

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (_done) {
        callback();
        return;
    }
    _callbacks.push_back(std::move(callback));
}

void AsyncOperation::Finish() {
    _progress = 1;
    _done = true;
    // Moved out first, so a callback may call OnCompleted again; _done is already set, so that one
    // runs at once.
    auto callbacks = std::move(_callbacks);
    for (auto& callback : callbacks) callback();
}

}  // namespace engine
