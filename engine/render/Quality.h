#pragma once
#include <string>
#include <vector>

namespace engine {

// What a quality level changes in the picture.
struct QualityLevelDef {
    std::string name;
    float resolutionScale = 1;  // 3D picture size / window size; the interface stays sharp
    int msaaSamples = 0;        // 0 or 1: no multisampling
};

// Low, Medium, High: the names Application::QualityLevelNames() carries.
const std::vector<QualityLevelDef>& QualityLevels();
// The level for `index`, clamped to the table.
const QualityLevelDef& QualityLevelAt(int index);

}  // namespace engine
