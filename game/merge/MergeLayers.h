#pragma once
#include <cstdint>

#include "engine/physics/Queries.h"

// Physics layers of the merge scene.
inline constexpr int kIgnoreRaycastLayer = 2;  // never hit by the launcher's screen rays
inline constexpr uint32_t kDefaultRaycastLayers =
    engine::kAllLayers & ~engine::LayerBit(kIgnoreRaycastLayer);
