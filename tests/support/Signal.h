#pragma once
// Measures of rendered sound, for tests of synthesized clips.
#include <algorithm>
#include <cmath>
#include <span>

namespace testsupport {

inline float Peak(std::span<const float> samples) {
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::abs(v));
    return peak;
}

inline float Rms(std::span<const float> samples) {
    if (samples.empty()) return 0.0f;
    double sum = 0;
    for (float v : samples) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

}  // namespace testsupport
