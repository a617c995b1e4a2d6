#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class ParticleBurst;
class ScenePool;
}  // namespace engine

// A pooled explosion: plays its particle bursts once and goes back to its pool when the last
// particle is gone. The burst on its own object takes the explosion's colour; a blast (a
// dynamite hit) adds its flash, fire and smoke bursts. At the lowest picture quality every
// burst throws fewer particles.
class FXExplosion : public engine::Component {
public:
    static constexpr float kLowQualityShare = 0.4f;  // of each burst's particles

    // The particles' start colour.
    void SetMaterialColor(engine::Color color);
    // Whether the next PlayFX is a blast, with its extra bursts.
    void SetBlast(bool blast) { _blast = blast; }
    // The bursts that play for a blast only (the template's flash, fire and smoke).
    void SetBlastBursts(std::vector<engine::ParticleBurst*> bursts);
    void PlayFX();
    // The pool it returns to; with none it just switches itself off.
    void SetPool(std::weak_ptr<engine::ScenePool> pool) { _pool = std::move(pool); }
    bool IsBlast() const { return _blast; }

protected:
    void OnCreated() override;

private:
    struct Part {
        engine::ParticleBurst* burst;
        int count;  // particles at full quality
    };
    engine::Routine Play();
    bool AnyPlaying() const;
    void Finish();

    engine::ParticleBurst* _fX = nullptr;
    int _count = 0;
    std::vector<Part> _blastParts;
    bool _blast = false;
    std::weak_ptr<engine::ScenePool> _pool;
};
