/*
 * Stores a label's font size; finiteness is tested separately because NaN <= 0 is false and would
 * pass.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void Text::SetFontSize(float size) {
    if (!std::isfinite(size) || size <= 0) {
        Log::Warning("text " + Owner().Name() + ": ignored a font size that is not positive");
        return;
    }
    _fontSize = size;
}

}  // namespace engine
