#pragma once
#include "engine/core/Scene.h"
#include "game/scenes/tools/WidgetTimerExample.h"

namespace engine {
class Transform;
class World;
}  // namespace engine

// What the built panel is made of, for tools and tests that press its buttons.
struct WidgetTimerExampleParts {
    WidgetTimerExample* widget = nullptr;
    engine::Button* buttonStart = nullptr;
    engine::Button* buttonPause = nullptr;
    engine::Button* buttonStop = nullptr;
    engine::Text* textType = nullptr;
    engine::Text* textValue = nullptr;
};

struct WidgetTimerExampleLayout {
    TimerType timerType = TimerType::UpdateTick;
    float remainingSeconds = 10;  // s
};

// Builds the panel (labels above a row of start, pause and stop buttons) under `canvas`;
// with no canvas it makes one, which also installs the world's event system.
WidgetTimerExampleParts BuildWidgetTimerExample(engine::World& world, engine::Transform* canvas,
                                                const WidgetTimerExampleLayout& layout = {});

// A scene with just the panel, for the headless runner's "widget-timer" tool scene.
engine::SceneDefinition WidgetTimerExampleScene(const WidgetTimerExampleLayout& layout = {});
