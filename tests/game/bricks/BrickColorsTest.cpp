// Every number stays readable on its item: the number's ink against the item's colour
// reaches a contrast ratio of 3 (relative luminance, as for large text) at every health.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/scenes/bricks/BrickColors.h"
#include "game/scenes/bricks/BricksTemplates.h"

namespace brickstest {
namespace {

using scenes::bricks::HealthColor;
using scenes::bricks::NumberColor;

double Channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(engine::Color c) {
    return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}
double Contrast(engine::Color a, engine::Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(BrickColors, NumbersReadOnEveryHealth) {
    // Health runs 1 .. 99 on generated items; saved boards and pick-ups go further.
    for (int health : {1,  2,  3,  4,  5,  6,  7,  8,   10,  12,  16,   20,
                       24, 32, 40, 48, 64, 80, 99, 128, 256, 500, 1000, 100000}) {
        const engine::Color face = HealthColor(health);
        EXPECT_GE(Contrast(NumberColor(face), face), 3.0) << "health " << health;
    }
    for (int health = 1; health <= 200; ++health) {
        const engine::Color face = HealthColor(health);
        ASSERT_GE(Contrast(NumberColor(face), face), 3.0) << "health " << health;
    }
}

// The ramp's weak end is light, so its numbers are dark, not white: white on yellow reads
// poorly.
TEST(BrickColors, LightFacesGetDarkNumbers) {
    const engine::Color yellow = HealthColor(1);
    EXPECT_LT(Contrast({1, 1, 1, 1}, yellow), 3.0);
    EXPECT_EQ(NumberColor(yellow), scenes::bricks::kDarkInk);
    // The pick-up's "+1" sits on its light green ball.
    EXPECT_GE(Contrast(NumberColor(scenes::bricks::kPickupColor), scenes::bricks::kPickupColor),
              3.0);
}

}  // namespace
}  // namespace brickstest
