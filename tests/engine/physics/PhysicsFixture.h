/*
 * Gives each physics test its own world, with shorthand for building floors and boxes and for
 * advancing simulated time in fixed steps. Tests derive from the fixture, create bodies, then step
 * or query the world, while the free functions serve assertions and parameterised suites.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_test {

inline constexpr float kStep = 0.02f;  // s, the engine's fixed step

// A fresh world per test with helpers for the usual bodies.
class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsWorld world;

    // The slab is 1 thick and centred half a unit below topY, so its upper face lies at topY.
    BodyHandle Floor(uint64_t id = 100, float topY = 0.0f) {
        return world.CreateBody({.kind = BodyKind::Static,
                                 .position = {0.0f, topY - 0.5f, 0.0f},
                                 .userId = id,
                                 .shapes = {BoxShape{.halfExtents = {20.0f, 0.5f, 20.0f}}}});
    }

    BodyHandle Box(Vec3 position, uint64_t id, BodyKind kind = BodyKind::Dynamic,
                   Vec3 half = Vec3(0.5f)) {
        return world.CreateBody({.kind = kind,
                                 .position = position,
                                 .userId = id,
                                 .shapes = {BoxShape{.halfExtents = half}}});
    }

    // Rounds to whole steps: a quotient such as 1 / 0.02f may land just under 50, and truncating
    // it would lose a step.
    void StepFor(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / kStep)); i < n; ++i) world.Step(kStep);
    }

    // Steps until `done()` or `seconds` of simulated time pass; true when done.
    template <class Done>
    bool StepUntil(float seconds, Done done) {
        for (int i = 0, n = int(std::lround(seconds / kStep)); i < n; ++i) {
            world.Step(kStep);
            // Checked only after a step, so a span that rounds to zero steps returns false without
            // asking.
            if (done()) return true;
        }
        return false;
    }
};

// Names a parameterised case after its `name` column.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// A NaN component makes the comparison false, so it fails.
inline ::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
           << tolerance << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace engine::physics_test
