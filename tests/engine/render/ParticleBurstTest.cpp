/*
 * Drives particle bursts through time and checks how long they play, where particles start, how
 * gravity acts and what activation does to them. Most tests build a burst on an object at (1, 2,
 * 3), call Play, and then either advance the world or simulate the burst directly. Play must come
 * before the particles are looked at, unless the burst is set to play on enable.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/ParticleBurst.h"

namespace engine {
namespace {

class ParticleBurstTest : public ::testing::Test {
protected:
    ParticleBurst& Make(ParticleBurst::Settings s) {
        SceneObject& o = world.CreateObject("Burst");
        o.GetTransform().SetPosition({1, 2, 3});
        return *o.AddComponent<ParticleBurst>(s);
    }
    World world;
};

TEST_F(ParticleBurstTest, PlaysUntilTheLastParticleHasLivedItsLifetime) {
    struct Case {
        float lifetime, jitter;
        float stillPlayingAt, doneAt;  // s
    };
    // lifetime, jitter, playing at, done at
    const Case cases[] = {
        {0.5f, 0, 0.45f, 0.55f}, {1.0f, 0, 0.95f, 1.05f}, {1.0f, 0.5f, 0.45f, 1.55f}};
    // The jittered case has a lifetime of 1 s and a jitter of 0.5, so its checks at 0.45 s and
    // 1.55 s bracket lifetimes from 0.5 s to 1.5 s.
    for (const Case& c : cases) {
        World w;
        SceneObject& o = w.CreateObject("Burst");
        auto* burst = o.AddComponent<ParticleBurst>(ParticleBurst::Settings{
            .count = 20, .lifetime = c.lifetime, .lifetimeJitter = c.jitter});
        EXPECT_FALSE(burst->IsPlaying());
        burst->Play();
        EXPECT_EQ(burst->Particles().size(), 20u);
        w.Advance(c.stillPlayingAt, 0.01f);
        EXPECT_TRUE(burst->IsPlaying()) << c.lifetime;
        // Advance takes a duration, not an end time, so only the difference is passed: 0.55 - 0.45
        // = 0.1 s.
        w.Advance(c.doneAt - c.stillPlayingAt, 0.01f);
        EXPECT_FALSE(burst->IsPlaying()) << c.lifetime;
    }
}

TEST_F(ParticleBurstTest, ParticlesStartAtTheObjectAndFallUnderGravity) {
    ParticleBurst& burst = Make(
        {.count = 50, .speed = 3, .speedJitter = 0, .lifetime = 5, .gravity = 10, .spread = 30});
    burst.Play();
    for (const Particle& p : burst.Particles()) {
        EXPECT_EQ(p.position, Vec3(1, 2, 3));
        EXPECT_NEAR(glm::length(p.velocity), 3, 1e-4f);
        // Within 30 degrees of straight up.
        EXPECT_GE(p.velocity.y / 3, std::cos(glm::radians(30.0f)) - 1e-4f);
    }
    const float vy = burst.Particles()[0].velocity.y;
    burst.Simulate(0.5f);
    // Gravity of 10 over 0.5 s takes 5 off the upward speed.
    EXPECT_NEAR(burst.Particles()[0].velocity.y, vy - 5, 1e-4f);
    EXPECT_LT(ParticleBurst::Fade(burst.Particles()[0]), 1.0f);
}

TEST_F(ParticleBurstTest, GameTimeDrivesItUnlessUnscaled) {
    ParticleBurst& scaled = Make({.count = 5, .lifetime = 0.5f, .lifetimeJitter = 0});
    ParticleBurst& unscaled =
        Make({.count = 5, .lifetime = 0.5f, .lifetimeJitter = 0, .unscaledTime = true});
    scaled.Play();
    unscaled.Play();
    Time::SetTimeScale(0);
    world.Advance(1.0f, 0.02f);
    EXPECT_TRUE(scaled.IsPlaying());
    EXPECT_FALSE(unscaled.IsPlaying());
    // The time scale is global, so it goes back to 1 or later tests would run with game time
    // stopped.
    Time::SetTimeScale(1);
}

TEST_F(ParticleBurstTest, DeactivationClearsAndPlayOnEnableReplays) {
    ParticleBurst& burst = Make({.count = 8, .lifetime = 10, .playOnEnable = true});
    EXPECT_TRUE(burst.IsPlaying());
    burst.Owner().SetActive(false);
    EXPECT_FALSE(burst.IsPlaying());
    burst.Owner().SetActive(true);
    // Eight and not sixteen: the particles from before the deactivation are gone.
    EXPECT_EQ(burst.Particles().size(), 8u);
    burst.Play();  // a second burst joins the first
    EXPECT_EQ(burst.Particles().size(), 16u);
    // A negative count acts as an empty burst, so Play leaves nothing playing.
    ParticleBurst& none = Make({.count = -3});
    none.Play();
    EXPECT_FALSE(none.IsPlaying());
}

}  // namespace
}  // namespace engine
