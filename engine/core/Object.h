#pragma once
#include <memory>
#include <string>

namespace engine {

// Base of everything the world owns. Instance numbers increase with creation, so
// "the lower instance number" is a stable tie-break between two objects.
class Object {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int InstanceId() const { return _instanceId; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Expires when the object is destroyed; tweens and delayed calls link to it.
    std::weak_ptr<const void> LifeToken() const { return _life; }

protected:
    Object();

private:
    int _instanceId;
    std::string _name;
    std::shared_ptr<const int> _life;
};

// A non-owning reference that reads as none once its object is destroyed. Used for
// singletons and anything that may outlive a scene.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _object(object) {
        if (object) _life = object->LifeToken();
    }

    T* Get() const { return _life.expired() ? nullptr : _object; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Is(const T* object) const { return object && Get() == object; }
    void Reset() { *this = Ref(); }

private:
    T* _object = nullptr;
    std::weak_ptr<const void> _life;
};

}  // namespace engine
