#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Scene;

// A code-defined scene of the build list: its builder creates the scene's objects.
struct SceneDefinition {
    std::string name;
    std::function<void(Scene&)> build;
};

class Scene {
public:
    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    bool IsLoaded() const { return _loaded; }
    // Objects without a parent, in creation order.
    std::vector<SceneObject*> RootObjects() const;
    int Handle() const { return _handle; }

private:
    friend class World;
    Scene(std::string name, int buildIndex, int handle)
        : _name(std::move(name)), _buildIndex(buildIndex), _handle(handle) {}
    std::string _name;
    int _buildIndex;
    int _handle;
    bool _loaded = false;
    std::vector<SceneObject*> _objects;  // every object of the scene, creation order
};

// Progress of an asynchronous scene load or unload.
class AsyncOperation {
public:
    float Progress() const { return _progress; }  // 0..1; a load waits at 0.9 until allowed
    bool IsDone() const { return _done; }
    bool AllowSceneActivation() const { return _allowActivation; }
    void SetAllowSceneActivation(bool allow) { _allowActivation = allow; }
    // Called once when done (immediately when added after completion).
    void OnCompleted(std::function<void()> callback);

private:
    friend class World;
    enum class Kind { Load, Unload } _kind = Kind::Load;
    int _buildIndex = -1;
    Scene* _target = nullptr;
    int _step = 0;
    float _progress = 0;
    bool _done = false;
    bool _allowActivation = true;
    std::vector<std::function<void()>> _callbacks;
    void Finish();
};

}  // namespace engine
