#pragma once

class Settings;
namespace engine {
class SceneObject;
class World;
}  // namespace engine

struct SettingsViews {
    Settings* settings = nullptr;
    engine::SceneObject* settingsButton = nullptr;  // its canvas; the shell shows it in games
    engine::SceneObject* panel = nullptr;
};

// The settings canvas (Settings stays active on it; its panel starts hidden) and the
// settings button's canvas, which opens the panel.
//
// The panel's rows are one list that scrolls inside the card (wheel over the list, a drag
// on it, and the keyboard's focus is always scrolled into view), so any number of rows
// fits every window shape. To add a row, in SettingsPanel.cpp's BuildRows:
//   - take the next place from the list: `engine::Transform& row = rows.Add("Name", shown);`
//     where `shown` (optional) is asked each time the panel opens, and a row it refuses is
//     left out of the list: a row whose action nobody listens to is never shown;
//   - put a label and a control on it with RowLabel / SliderRow / ToggleRow / ButtonRow
//     (labels take a term: add it to both language tables);
//   - bind the control in Settings::SetControls, or raise an event of SettingsActions.h
//     for a subsystem the panel does not know.
SettingsViews BuildSettings(engine::World& world);
