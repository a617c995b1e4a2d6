#pragma once
#include "engine/core/Math.h"

// The one layout rule of every screen (shell, both games' HUDs and panels).
//  - A canvas is 720 units on the window's short side (CanvasFit), so a layout must fit a
//    720-unit-wide portrait canvas and stretch to a 1707 x 720 ultrawide one; place things
//    by anchoring them to edges and corners, never on a fixed 1280 x 720 grid.
//  - Nothing comes closer than kSafeMargin to a window edge.
//  - No control overlaps another control or a label; the shell's settings button owns the
//    top-left slot below, which a game's HUD keeps clear.
//  - No text is smaller than kMinFontSize units, which is kMinTextPixels on the smallest
//    window the app allows (kMinWindowSize).
namespace HudLayout {

inline constexpr float kShortSide = 720;   // canvas units across the window's short side
inline constexpr float kSafeMargin = 16;   // canvas units kept clear at every edge
inline constexpr float kMinFontSize = 24;  // canvas units
inline constexpr float kMinTextPixels = 12;
inline constexpr engine::Vec2 kMinWindowSize{360, 360};  // pixels

// The shell's settings button, pinned to the top-left corner.
inline constexpr engine::Vec2 kSettingsButtonSize{168, 54};
inline constexpr engine::Vec2 kSettingsButtonOffset{kSafeMargin, -kSafeMargin};
// A game's pause button, pinned to the top-right corner.
inline constexpr engine::Vec2 kPauseButtonSize{120, 54};
inline constexpr engine::Vec2 kPauseButtonOffset{-kSafeMargin, -kSafeMargin};
// Height of the top strip that holds the settings button: a game's top-row labels sit to
// the right of kSettingsButtonSize.x + 2 * kSafeMargin, or below this strip.
inline constexpr float kTopStrip = kSettingsButtonSize.y + 2 * kSafeMargin;
// The ad banner's strip along the bottom edge, across the whole width, on every screen
// but a full-screen ad: nothing else is drawn in it. Parts pinned to the bottom edge sit
// kBottomEdge above it (the strip, then the safe margin).
inline constexpr float kBannerHeight = 56;
inline constexpr float kBottomEdge = kBannerHeight + kSafeMargin;

// The window shapes every screen is checked at: portrait phone, landscape phone, 4:3,
// 16:9 and ultrawide (pixels).
struct Shape {
    const char* name;
    int width, height;
};
inline constexpr Shape kShapes[] = {
    {"portrait_phone", 390, 844}, {"landscape_phone", 844, 390}, {"4x3", 1024, 768},
    {"16x9", 1280, 720},          {"ultrawide", 2560, 1080},
};

}  // namespace HudLayout
