// Every number stays readable on its item: the number's ink against the item's colour
// reaches a contrast ratio of 3 (relative luminance, as for large text) at every health.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/foundation/utils/Contrast.h"
#include "game/scenes/bricks/BrickColors.h"
#include "game/scenes/bricks/BricksTemplates.h"

namespace brickstest {
namespace {

using scenes::bricks::HealthColor;
using scenes::bricks::NumberColor;

using contrast::Ratio;

TEST(BrickColors, NumbersReadOnEveryHealth) {
    // Health runs 1 .. 99 on generated items; saved boards and pick-ups go further.
    for (int health : {1,  2,  3,  4,  5,  6,  7,  8,   10,  12,  16,   20,
                       24, 32, 40, 48, 64, 80, 99, 128, 256, 500, 1000, 100000}) {
        const engine::Color face = HealthColor(health);
        EXPECT_GE(Ratio(NumberColor(face), face), 3.0) << "health " << health;
    }
    for (int health = 1; health <= 200; ++health) {
        const engine::Color face = HealthColor(health);
        ASSERT_GE(Ratio(NumberColor(face), face), 3.0) << "health " << health;
    }
}

// The ramp's weak end is light, so its numbers are dark, not white: white on yellow reads
// poorly.
TEST(BrickColors, LightFacesGetDarkNumbers) {
    const engine::Color yellow = HealthColor(1);
    EXPECT_LT(Ratio({1, 1, 1, 1}, yellow), 3.0);
    EXPECT_EQ(NumberColor(yellow), scenes::bricks::kDarkInk);
    // The pick-up's "+1" sits on its light green ball.
    EXPECT_GE(Ratio(NumberColor(scenes::bricks::kPickupColor), scenes::bricks::kPickupColor), 3.0);
}

}  // namespace
}  // namespace brickstest
