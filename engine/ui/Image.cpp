/*
 * Checks the numbers given to an image, keeping the old value when the new one is unusable.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    // Tested first because std::clamp would let a NaN through: its comparisons with both limits
    // are false.
    if (std::isnan(amount)) {
        Log::Warning("image " + Owner().Name() + ": ignored a fill amount that is not a number");
        return;
    }
    _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetUvRect(UiRect uv) {
    if (!std::isfinite(uv.x) || !std::isfinite(uv.y) || !std::isfinite(uv.width) ||
        !std::isfinite(uv.height)) {
        Log::Warning("image " + Owner().Name() + ": ignored a non-finite texture rectangle");
        return;
    }
    _uvRect = uv;
}

}  // namespace engine
