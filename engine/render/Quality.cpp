/*
 * Holds the fixed table of quality levels and looks entries up by an index clamped into range, so
 * 7 yields High and -1 Low.
 */
#include "engine/render/Quality.h"

#include <algorithm>

namespace engine {

const std::vector<QualityLevelDef>& QualityLevels() {
    static const std::vector<QualityLevelDef> levels{
        {"Low", 0.5f, 0},
        {"Medium", 1.0f, 0},
        {"High", 1.0f, 4},
    };
    return levels;
}

const QualityLevelDef& QualityLevelAt(int index) {
    const auto& levels = QualityLevels();
    return levels[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(levels.size()) - 1))];
}

}  // namespace engine
