/*
 * Throws particles into a cone around +Y and moves them on the CPU once per frame until their
 * lifetimes run out. Play appends to the shared particle list, Simulate ages and moves the entries
 * before dropping the dead, and deactivation empties the list, so a burst does not resume when its
 * object comes back. Speed, size and lifetime are fixed at birth, while gravity is read anew on
 * each step.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

void ParticleBurst::OnCreated() {
    // Seeded from the engine's source so a seeded headless run replays the same bursts.
    _random.Seed(Random::NextUInt());
}

void ParticleBurst::OnBecameActive() {
    if (_settings.playOnEnable) Play();
}

void ParticleBurst::OnBecameInactive() {
    Stop();
}

void ParticleBurst::OnFrame() {
    Simulate(_settings.unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void ParticleBurst::Play() {
    const Vec3 origin = GetTransform().Position();
    const int count = std::clamp(_settings.count, 0, 10000);
    const float maxAngle = glm::radians(std::clamp(_settings.spread, 0.0f, 180.0f));
    // A spread of 90 gives about 0, so directions fill the upper half sphere; 180 gives -1 and the
    // full sphere.
    const float cosMax = std::cos(maxAngle);
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap around +Y.
        const float cosTheta = 1 - _random.Value() * (1 - cosMax);
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const float phi = _random.Range(0.0f, 6.2831853f);
        const Vec3 dir{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
        Particle p;
        p.position = origin;
        const float speedScale = 1 + _random.Range(-1.0f, 1.0f) * _settings.speedJitter;
        p.velocity = dir * std::max(0.0f, _settings.speed * speedScale);
        const float lifeScale = 1 + _random.Range(-1.0f, 1.0f) * _settings.lifetimeJitter;
        // The floor keeps the lifetime above zero, because Fade divides by it.
        p.lifetime = std::max(1e-3f, _settings.lifetime * lifeScale);
        p.size = _settings.size;
        _particles.push_back(p);
    }
}

void ParticleBurst::Stop() {
    _particles.clear();
}

void ParticleBurst::Simulate(float seconds) {
    if (seconds <= 0 || _particles.empty()) return;
    const Vec3 g{0, -_settings.gravity, 0};
    for (Particle& p : _particles) {
        p.age += seconds;
        p.velocity += g * seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

float ParticleBurst::Fade(const Particle& p) {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // Squaring puts most of the fade late: half-way through life the result is still 0.75.
    return 1 - t * t;
}

}  // namespace engine
