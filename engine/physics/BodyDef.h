#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Shapes.h"

namespace engine {

enum class BodyKind : uint8_t {
    Static,     // never moves by itself; may be teleported
    Dynamic,    // moved by the solver
    Kinematic,  // moved only by MovePosition/MoveRotation or teleports; pushes dynamics
};

// Axes locked in world space.
enum class Freeze : uint8_t {
    None = 0,
    PositionX = 1 << 0,
    PositionY = 1 << 1,
    PositionZ = 1 << 2,
    RotationX = 1 << 3,
    RotationY = 1 << 4,
    RotationZ = 1 << 5,
    Position = PositionX | PositionY | PositionZ,
    Rotation = RotationX | RotationY | RotationZ,
    All = Position | Rotation,
};
constexpr Freeze operator|(Freeze a, Freeze b) {
    return Freeze(uint8_t(a) | uint8_t(b));
}
constexpr Freeze operator&(Freeze a, Freeze b) {
    return Freeze(uint8_t(a) & uint8_t(b));
}
constexpr bool Has(Freeze set, Freeze axis) {
    return (set & axis) != Freeze::None;
}

// Everything needed to create a body; designated initialisers pick what differs.
// The centre of mass is the body's position.
struct BodyDef {
    BodyKind kind = BodyKind::Dynamic;
    float mass = 1.0f;             // kg, dynamic bodies; kept while kinematic
    float drag = 0.0f;             // 1/s: linear velocity decays by exp(-drag * dt)
    float angularDrag = 0.05f;     // 1/s: angular velocity decays by exp(-angularDrag * dt)
    float maxAngularSpeed = 7.0f;  // rad/s; spin above it is cut (tiny bodies spin wildly)
    float friction = 0.6f;         // pairs combine as the geometric mean
    float bounciness = 0.0f;       // restitution 0..1, pairs combine as the geometric mean
    bool isTrigger = false;        // reports entries, never pushes
    uint8_t layer = 0;             // 0..31
    bool enabled = true;
    Vec3 position{0.0f};  // units, world
    Quat rotation = QuatIdentity();
    Vec3 scale{1.0f};  // each component counts as at least 1e-3 for the shapes
    Freeze freeze = Freeze::None;
    // Units: a contact begins when the gap falls below the sum of both offsets (two boxes
    // begin only on touching). A ball that halts short of what it hits wants >= 0.01.
    float contactOffset = 0.005f;
    uint64_t userId = 0;        // returned in contacts and query hits
    std::vector<Shape> shapes;  // none: simulated, never collides; several: a compound
};

enum class ForceMode : uint8_t {
    Force,           // N (or N·m), spread over the next step, divided by mass
    Impulse,         // N·s (or N·m·s), at once, divided by mass
    VelocityChange,  // units/s (or rad/s), at once, mass ignored
    Acceleration,    // units/s² (or rad/s²), over the next step, mass ignored
};

}  // namespace engine
