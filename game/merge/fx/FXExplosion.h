#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class ParticleBurst;
class ScenePool;
}  // namespace engine

// A pooled explosion: plays its particle burst once and goes back to its pool when the
// last particle is gone.
class FXExplosion : public engine::Component {
public:
    // The particles' start colour.
    void SetMaterialColor(engine::Color color);
    void PlayFX();
    // The pool it returns to; with none it just switches itself off.
    void SetPool(std::weak_ptr<engine::ScenePool> pool) { _pool = std::move(pool); }

protected:
    void OnCreated() override;

private:
    engine::Routine Play();
    void Finish();

    engine::ParticleBurst* _fX = nullptr;
    std::weak_ptr<engine::ScenePool> _pool;
};
