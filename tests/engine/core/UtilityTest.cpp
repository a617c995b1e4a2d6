/*
 * Checks number formatting and parsing, seeded random draws, and the touch state that pointer and
 * mouse events produce from frame to frame. The seeded generator and the input state are reached
 * through static calls and so are shared by the whole process. The tests that use them seed or
 * reset them first, to be independent of the order in which tests run.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "engine/core/Input.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

struct FixedCase {
    double value;
    int decimals;
    const char* expected;
};
// The values 2.5, 0.125 and 1234.5 are exact in binary, so the first two are true ties: 0.125 must
// give 0.13, where rounding half to even would give 0.12. The -0.001 row checks that a result
// rounded to zero loses its minus sign.
const FixedCase kFixed[] = {
    // value   decimals expected
    {2.5, 0, "3"},      {-2.5, 0, "-3"},  {0.125, 2, "0.13"}, {1234.5, 1, "1234.5"},
    {-0.001, 1, "0.0"}, {59.95, 0, "60"}, {7, 0, "7"},
};

TEST(NumberText, FixedRoundsHalfAwayFromZeroWhateverTheLocale) {
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // may not exist; the point is it cannot matter
    for (const auto& c : kFixed) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected) << c.value;
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

TEST(NumberText, GroupedAndParsing) {
    EXPECT_EQ(FormatGrouped(1200), "1,200");
    EXPECT_EQ(FormatGrouped(-1234567), "-1,234,567");
    EXPECT_EQ(FormatGrouped(999), "999");
    EXPECT_EQ(ParseInt("42"), 42);
    // The whole text has to be a number: a trailing letter or a decimal comma gives no value
    // instead of the part that could be read.
    EXPECT_EQ(ParseInt("4x"), std::nullopt);
    EXPECT_EQ(ParseDouble("0.1"), 0.1);
    EXPECT_EQ(ParseDouble("0,1"), std::nullopt);
}

TEST(RandomSource, SameSeedSameDraws) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 100));
    Random::InitState(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 100), first[static_cast<size_t>(i)]);
}

TEST(RandomSource, RangesStayInBoundsAndEmptyRangeGivesMin) {
    RandomStream r(7);
    EXPECT_EQ(r.Range(5, 5), 5);
    // A maximum at or below the minimum returns the minimum.
    EXPECT_EQ(r.Range(5, 1), 5);
    std::vector<int> hits(6);
    for (int i = 0; i < 6000; ++i) {
        // The integer range leaves out its upper bound, so this draws 1 to 6, and v - 1 is a valid
        // index into the six counters.
        const int v = r.Range(1, 7);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 7);
        ++hits[static_cast<size_t>(v - 1)];
    }
    // An even spread gives 6000 / 6 = 1000 hits per value. The standard deviation is about 29, so
    // 850 leaves wide room, and the fixed seed keeps the outcome repeatable.
    for (int h : hits) EXPECT_GT(h, 850);
    for (int i = 0; i < 1000; ++i) {
        const float f = r.Range(-50.0f, 50.0f);
        ASSERT_GE(f, -50.0f);
        // Unlike the integer range, the float range may return its upper bound.
        ASSERT_LE(f, 50.0f);
    }
}

TEST(InputFrames, TouchThatBeginsAndEndsBetweenFramesIsSeenAsBeganThenEnded) {
    Input::Reset();
    Input::NewFrame();
    Input::PointerDown(0, {10, 10});
    // Arrives in the same frame as the press. The release is held back for one frame so that a
    // reader polling once per frame still sees Began, and then Ended at the release position.
    Input::PointerUp(0, {12, 10});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::NewFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position.x, 12.0f);
    Input::NewFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(InputFrames, MouseActsAsOneTouchWithPhases) {
    Input::Reset();
    Input::NewFrame();
    Input::MouseButton(0, true, {5, 5});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::NewFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::MouseMove({9, 5});
    // The phase changes within the frame as soon as the move arrives, with a delta of 9 - 5 = 4
    // along x.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.x, 4.0f);
    Input::NewFrame();
    Input::MouseButton(0, false, {9, 5});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // Clears the shared input state so that later tests do not inherit it.
    Input::Reset();
}

}  // namespace
