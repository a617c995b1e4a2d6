#pragma once
#include <memory>

class btCollisionConfiguration;
class btCollisionDispatcher;

namespace engine::physics_internal {

// Contacts of a sphere against a box, a cylinder or a convex hull from the exact nearest-point
// routines instead of the library's general convex search, with the same points, normal and
// distance that search reports (the distance to the shape's core grown by its margin).
// The create functions live here; a dispatcher that uses them must not outlive this.
class SphereContacts {
public:
    explicit SphereContacts(btCollisionConfiguration& config);
    ~SphereContacts();
    SphereContacts(const SphereContacts&) = delete;
    SphereContacts& operator=(const SphereContacts&) = delete;

    // Serves those pairs, in both orders, on `dispatcher` from now on.
    void Register(btCollisionDispatcher& dispatcher) const;
    // Gives them back to the configuration's general algorithm.
    static void Unregister(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);

    struct Create;

private:
    std::unique_ptr<Create> _sphereFirst, _sphereSecond;
};

}  // namespace engine::physics_internal
