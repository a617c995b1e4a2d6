#pragma once
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

// Colours and canvas scaling shared by the shell's screens.
namespace ShellStyle {

inline constexpr engine::Color kBackground{0.09f, 0.11f, 0.20f, 1};
inline constexpr engine::Color kCard{0.16f, 0.19f, 0.31f, 1};
inline constexpr engine::Color kTextLight{0.96f, 0.97f, 1.0f, 1};
inline constexpr engine::Color kTextMuted{0.66f, 0.71f, 0.84f, 1};
inline constexpr engine::Color kAccent{0.98f, 0.62f, 0.20f, 1};
inline constexpr engine::Color kAccentAlt{0.22f, 0.76f, 0.70f, 1};
inline constexpr engine::Color kAccentSoft{0.58f, 0.48f, 0.96f, 1};
inline constexpr engine::Color kTrack{0.27f, 0.31f, 0.46f, 1};
inline constexpr engine::Color kDim{0.02f, 0.03f, 0.07f, 0.72f};
inline constexpr engine::Color kShadow{0, 0, 0, 0.35f};

// Sort orders of the shell's canvases: above a game's interface, the loading screen on top.
inline constexpr int kMenuSortOrder = 10;
inline constexpr int kSettingsButtonSortOrder = 50;
inline constexpr int kSettingsPanelSortOrder = 60;
inline constexpr int kConfirmSortOrder = 80;
inline constexpr int kFocusRingSortOrder = 90;
inline constexpr int kLoadingSortOrder = 100;

}  // namespace ShellStyle
