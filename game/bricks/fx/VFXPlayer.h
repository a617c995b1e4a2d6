#pragma once
#include "engine/core/Component.h"

namespace engine {
class ParticleBurst;
struct Material;
}  // namespace engine

namespace BricksBreaker {

// A pooled particle burst: plays when asked and, once its particles are gone, switches
// its object off so the pool can hand it out again.
class VFXPlayer : public engine::Component {
public:
    struct Def {
        bool autoDisableObject = true;
    };
    VFXPlayer() = default;
    explicit VFXPlayer(const Def& def) : _autoDisableObject(def.autoDisableObject) {}

    // Switches the object on if needed, then throws the particles.
    void Play();
    // The particles take the material's colour.
    void SetMaterial(const engine::Material& material);
    bool IsPlaying() const;

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    engine::ParticleBurst* _vfx = nullptr;  // also what draws it
    bool _autoDisableObject = true;
};

}  // namespace BricksBreaker
