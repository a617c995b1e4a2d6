#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
class World;
}  // namespace engine

// The frame-rate readout: frames counted over intervals of real time, shown with no
// decimals. It is seen in developer builds and while the player's "Show FPS" setting is on
// (read when created, then followed as it changes); it counts either way.
class FPS : public engine::Component {
public:
    static constexpr float kUpdateInterval = 0.5f;  // s of real time

    // `fpsText` shows the figure; `shown` is what appears and disappears with the setting.
    FPS(engine::Text* fpsText, engine::SceneObject* shown, float updateInterval = kUpdateInterval);

    float Fps() const { return _fps; }
    const std::string& Shown() const { return _text; }
    bool IsVisible() const;

    // `fps` with no decimals, halves away from zero ("2.5" -> "3").
    static std::string Format(float fps);

protected:
    void OnCreated() override;
    void OnFirstRun() override;
    void OnFrame() override;

private:
    void Show(bool on);
    // Low on the left edge, above whatever label or control of the screens is there.
    void Place();

    engine::Ref<engine::Text> _fpsText;
    engine::Ref<engine::SceneObject> _shown;
    float _updateInterval;
    double _lastInterval = 0;
    int _frames = 0;
    float _fps = 0;
    std::string _text;
    engine::Subscription _showChanged;
};

// The readout on a canvas of its own, kept across scene loads, low on the left edge.
FPS& BuildFpsReadout(engine::World& world);
