#pragma once
#include "engine/core/Event.h"

// What the settings panel's rows ask of subsystems it does not know. The panel raises
// these; the subsystem that owns the action listens while it exists, and the panel shows
// a row only while somebody listens, so no row is ever dead.
namespace SettingsActions {
// "How to play": the merge game's tutorial starts again.
inline engine::Event<> HowToPlay;
// "Back up progress" / "Restore": the game services write or pick a saved game.
inline engine::Event<> BackUpProgress;
inline engine::Event<> RestoreProgress;
// "Show FPS" switched; the new state is also kept in the key-value store under
// kShowFpsKey (int 0/1) so a frame-rate readout created later starts right.
inline constexpr const char* kShowFpsKey = "ShowFPS";
inline engine::Event<bool> ShowFpsChanged;
}  // namespace SettingsActions
