/*
 * Builds the window definition from the layout's minimum size and the stored fullscreen choice,
 * and writes later changes back under the same key.
 */
#include "app/WindowSettings.h"

#include <cmath>

#include "engine/core/Prefs.h"
#include "game/shell/HudLayout.h"

namespace app {

engine::WindowDef MakeWindowDef() {
    engine::WindowDef def;
    // Rounded up so that a fractional minimum is still met: 320.5 would give 321.
    def.minWidth = static_cast<int>(std::ceil(HudLayout::kMinWindowSize.x));
    def.minHeight = static_cast<int>(std::ceil(HudLayout::kMinWindowSize.y));
    def.fullscreen = engine::Prefs::GetInt(kFullscreenKey, 0) == 1;
    return def;
}

engine::Subscription RememberFullscreen(engine::PlatformBackend& platform) {
    return platform.onFullscreenChanged.Subscribe(
        [](bool on) { engine::Prefs::SetInt(kFullscreenKey, on ? 1 : 0); });
}

}  // namespace app
