/*
 * Maps an item's health to a colour on a fixed ramp and picks the ink with the higher contrast for
 * the number on it.
 */
#include "game/scenes/bricks/BrickColors.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/foundation/utils/Contrast.h"

namespace scenes::bricks {
namespace {

constexpr engine::Color kRamp[] = {{1.0f, 0.84f, 0.26f, 1},  {1.0f, 0.58f, 0.2f, 1},
                                   {0.96f, 0.32f, 0.26f, 1}, {0.9f, 0.25f, 0.55f, 1},
                                   {0.62f, 0.32f, 0.95f, 1}, {0.35f, 0.42f, 1.0f, 1}};

}  // namespace

engine::Color HealthColor(int health) {
    constexpr float last = static_cast<float>(std::size(kRamp) - 1);
    // Health 8 gives log2 = 3, times 0.8 = 2.4: 40% of the way from kRamp[2] to kRamp[3]. Health
    // below 1 counts as 1.
    const float at =
        std::clamp(std::log2(static_cast<float>(std::max(health, 1))) * 0.8f, 0.0f, last);
    // Capped so that i + 1 stays inside the ramp; at the top, i = 4 with a blend of 1 yields the
    // last colour.
    const auto i = static_cast<size_t>(std::min(at, last - 1));
    return engine::Lerp(kRamp[i], kRamp[i + 1], at - static_cast<float>(i));
}

engine::Color NumberColor(engine::Color face) {
    return contrast::Ratio(kDarkInk, face) >= contrast::Ratio(kLightInk, face) ? kDarkInk
                                                                               : kLightInk;
}

}  // namespace scenes::bricks
