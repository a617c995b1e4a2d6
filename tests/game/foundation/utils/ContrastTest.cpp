/*
 * Checks the contrast ratio of colour pairs and the choice of a readable text colour on a
 * background.
 */
#include "game/foundation/utils/Contrast.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;

// The ratio runs from 1 for equal colours to 21 for black and white, and the order of the two does
// not matter.
TEST(Contrast, RatioOfKnownPairs) {
    struct Case {
        Color a, b;
        float ratio;
    };
    // colour, colour, ratio as large text is judged
    const Case cases[] = {
        {{0, 0, 0, 1}, {1, 1, 1, 1}, 21.0f},
        {{1, 1, 1, 1}, {0, 0, 0, 1}, 21.0f},
        {{0.5f, 0.2f, 0.9f, 1}, {0.5f, 0.2f, 0.9f, 1}, 1.0f},
        {{0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1}, {1, 1, 1, 1}, 4.48f},
        {{1, 0, 0, 1}, {1, 1, 1, 1}, 4.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(contrast::Ratio(c.a, c.b), c.ratio, 0.01f);
}

// The first candidate wins while it reads well enough; the last check swaps the candidates to show
// that.
TEST(Contrast, PreferredColourUnlessItFailsWhereTheOtherDoesBetter) {
    const Color white{1, 1, 1, 1}, ink{0.1f, 0.1f, 0.15f, 1};
    EXPECT_EQ(contrast::ReadableOn({0.2f, 0.3f, 0.6f, 1}, white, ink), white) << "dark face";
    EXPECT_EQ(contrast::ReadableOn({1.0f, 0.85f, 0.3f, 1}, white, ink), ink) << "pale face";
    EXPECT_EQ(contrast::ReadableOn({1.0f, 0.85f, 0.3f, 1}, ink, white), ink)
        << "kept when it reads";
}

}  // namespace
