#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class AudioSource;
class ScenePool;
}  // namespace engine

// Plays an explosion for every merge and dynamite hit: a pooled particle burst in the
// colour of the value the merge made (the empty-block colour for dynamite), a sound
// pitched up by the running combo, and a short vibration. A blast (dynamite, or a value
// beyond the skin's colours) adds fire and smoke and shakes the main camera's CameraShake.
class FXSpawner : public engine::Component {
public:
    static constexpr float kMergeOffsetZ = -0.5f;  // units: nearer the launcher than the blocks
    static constexpr float kRiseY = 1.0f;          // units above the event's point
    static constexpr float kPitchPerCombo = 0.05f;
    static constexpr float kMaxPitch = 3.0f;

    // Plays an explosion for value index `index` (below 0: dynamite) at `point`.
    void PlayExplosion(int index, engine::Vec3 point);
    engine::ScenePool& Pool() { return *_pool; }

protected:
    void OnCreated() override;
    void OnBecameActive() override;
    void OnBecameInactive() override;

private:
    engine::AudioSource* _audioSource = nullptr;
    std::shared_ptr<engine::ScenePool> _pool;
    engine::Subscription _merged;
    engine::Subscription _blasted;
};
