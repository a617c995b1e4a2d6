#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"

namespace engine {

struct Particle {
    Vec3 position{0, 0, 0};  // world units
    Vec3 velocity{0, 0, 0};  // units/s
    float age = 0;           // s
    float lifetime = 1;      // s
    float size = 0.1f;       // units, at birth
};

// A burst of particles thrown out from its object's position when played, simulated
// in world space during the per-frame update (no GPU needed) and drawn as soft dots
// facing the camera. It plays until the last particle has lived its lifetime.
class ParticleBurst : public Component {
public:
    struct Settings {
        int count = 30;
        Color color{1, 1, 1, 1};
        float speed = 4;               // units/s at birth
        float speedJitter = 0.35f;     // fraction of speed, random either way
        float lifetime = 0.8f;         // s
        float lifetimeJitter = 0.25f;  // fraction of lifetime
        float gravity = 9.81f;         // units/s^2, pulling towards -Y
        float size = 0.18f;            // units
        float endSize = 0.3f;          // fraction of the size at the end of life
        float spread = 180;            // degrees from +Y; 180 throws in every direction
        bool playOnEnable = false;
        bool unscaledTime = false;  // true: keeps moving while the game is paused
    };
    ParticleBurst() = default;
    explicit ParticleBurst(const Settings& settings) : _settings(settings) {}

    const Settings& GetSettings() const { return _settings; }
    Settings& MutableSettings() { return _settings; }
    void SetColor(Color color) { _settings.color = color; }

    // Throws a new burst; particles of an earlier one go on.
    void Play();
    void Stop();  // removes every particle
    bool IsPlaying() const { return !_particles.empty(); }
    const std::vector<Particle>& Particles() const { return _particles; }
    // Ages and moves every particle by `seconds`; dead ones go.
    void Simulate(float seconds);
    // 1 at birth fading to 0 at death.
    static float Fade(const Particle& p);

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnFrame() override;

private:
    Settings _settings;
    std::vector<Particle> _particles;
    RandomStream _random;
};

}  // namespace engine
