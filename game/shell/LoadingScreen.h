#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class Text;
class World;
}  // namespace engine

// The boot's loading screen: a sweeping bar and a "Loading" line, animated in unscaled
// time so it moves whatever the game's time scale.
class LoadingScreen : public engine::Component {
public:
    static constexpr float kSweepSeconds = 1.6f;  // s for the bar to go there and back
    static constexpr float kDotSeconds = 0.35f;   // s per added dot

    void SetParts(engine::RectTransform* sweep, engine::Text* label, float travel);

protected:
    void OnBecameActive() override { _elapsed = 0; }
    void OnFrame() override;

private:
    engine::Ref<engine::RectTransform> _sweep;
    engine::Ref<engine::Text> _label;
    float _travel = 0;   // canvas units from the middle to either end of the sweep
    float _elapsed = 0;  // s, unscaled
};

// The loading-screen canvas, shown.
engine::SceneObject& BuildLoadingScreen(engine::World& world);
