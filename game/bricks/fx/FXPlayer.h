#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Collider;
class SceneObject;
class ParticleBurst;
}  // namespace engine

namespace BricksBreaker {

// A one-off effect on a scene object: particles, a sound and a vibration, while the body
// hides; once the particles are gone the object switches off and its body is whole again.
class FXPlayer : public engine::Component {
public:
    struct Def {
        engine::ParticleBurst* vfx = nullptr;
        engine::AudioClipPtr sfxClip;
        int vibroMS = 0;  // ms; 0: no vibration
        bool autoDisableObject = true;
        engine::SceneObject* view = nullptr;  // the visible body
    };
    explicit FXPlayer(const Def& def);

    void Play();
    bool Played() const { return _vfxPlayed; }

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    void ShowBody(bool shown);

    engine::Ref<engine::ParticleBurst> _vfx;
    engine::AudioClipPtr _sfxClip;
    int _vibroMS;
    bool _autoDisableObject;
    engine::Ref<engine::SceneObject> _view;
    bool _vfxPlayed = false;
    engine::Collider* _collider = nullptr;
    engine::AudioSource* _audioSource = nullptr;
};

// Plays one clip at a time on its object's sound source, for scene wiring.
class CollisionFX : public engine::Component {
public:
    struct Def {
        engine::AudioClipPtr collisionClip, destroyClip;
    };
    explicit CollisionFX(Def def) : _def(std::move(def)) {}

    void PlayClip(const engine::AudioClipPtr& clip);
    void PlayCollision() { PlayClip(_def.collisionClip); }
    void PlayDestroy() { PlayClip(_def.destroyClip); }

protected:
    void OnCreated() override;

private:
    Def _def;
    engine::AudioSource* _audioSource = nullptr;
};

}  // namespace BricksBreaker
