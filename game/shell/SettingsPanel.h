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
SettingsViews BuildSettings(engine::World& world);
