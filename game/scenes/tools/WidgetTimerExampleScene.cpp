/*
 * Builds a panel of two labels and three buttons, then adds the widget that drives them, and
 * returns pointers to the parts so that a caller can press or read them. The scene definition
 * wraps the same builder: it finds the current world when its callback runs and lets the builder
 * make its own canvas. Type and duration travel from the layout into the widget's definition.
 */
#include "game/scenes/tools/WidgetTimerExampleScene.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"

WidgetTimerExampleParts BuildWidgetTimerExample(engine::World& world, engine::Transform* canvas,
                                                const WidgetTimerExampleLayout& layout) {
    namespace ui = engine::ui;
    // From here on `canvas` is never null, whether it was passed in or made here.
    if (!canvas) canvas = &ui::CreateCanvas(world, {.name = "Widget Timer Canvas"}).GetTransform();

    WidgetTimerExampleParts parts;
    engine::SceneObject& panel = ui::CreateImage(*canvas, {.name = "WidgetTimerExample",
                                                           .layout = ui::Centered({820, 320}),
                                                           .color = {0.1f, 0.1f, 0.12f, 0.85f}})
                                     .Owner();
    engine::Transform& root = panel.GetTransform();

    // Offsets count from the panel's centre. The labels fill y 80 to 140 and 10 to 70, and the
    // buttons -135 to -45, all inside the panel's half height of 160.
    parts.textType = &ui::CreateText(root, {.name = "Type",
                                            .layout = ui::Centered({760, 60}, {0, 110}),
                                            .fontSize = 36,
                                            .color = {1, 1, 1, 1}});
    parts.textValue = &ui::CreateText(root, {.name = "Value",
                                             .layout = ui::Centered({760, 60}, {0, 40}),
                                             .fontSize = 36,
                                             .color = {1, 1, 1, 1}});
    // Centres 260 apart with a width of 240 leave gaps of 20. The row runs from -380 to 380, as
    // wide as the 760 labels, with 30 to spare on each side of the panel.
    const engine::Vec2 buttonSize{240, 90};
    parts.buttonStart = &ui::CreateButton(
        root, {.name = "Start", .layout = ui::Centered(buttonSize, {-260, -90}), .label = "Start"});
    parts.buttonPause = &ui::CreateButton(
        root, {.name = "Pause", .layout = ui::Centered(buttonSize, {0, -90}), .label = "Pause"});
    parts.buttonStop = &ui::CreateButton(
        root, {.name = "Stop", .layout = ui::Centered(buttonSize, {260, -90}), .label = "Stop"});

    // Added last: it writes its labels as soon as it is created.
    parts.widget = panel.AddComponent<WidgetTimerExample>(WidgetTimerExampleDef{
        .timerType = layout.timerType,
        .remainingSeconds = layout.remainingSeconds,
        .buttonStart = parts.buttonStart,
        .buttonPause = parts.buttonPause,
        .buttonStop = parts.buttonStop,
        .textType = parts.textType,
        .textValue = parts.textValue,
    });
    return parts;
}

engine::SceneDefinition WidgetTimerExampleScene(const WidgetTimerExampleLayout& layout) {
    // The layout is captured by value because the callback runs after this function has returned,
    // when a reference to a temporary argument would dangle.
    return {"widget-timer", [layout](engine::Scene&) {
                engine::World* world = engine::World::Current();
                if (!world) {
                    engine::Log::Error("widget timer scene: no world to build in");
                    return;
                }
                BuildWidgetTimerExample(*world, nullptr, layout);
            }};
}
