/*
 * Checks, from a table of cases, how AllowedWindowSize raises an asked window size to a
 * definition's minimum. One parameterised test runs once per row and compares the result with the
 * row's last column, so a new case needs only a new row.
 */
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"

namespace engine {
namespace {

struct SizeCase {
    const char* name;
    WindowDef def;
    WindowSize asked, allowed;
};

class AllowedSize : public ::testing::TestWithParam<SizeCase> {};

// Each side is raised on its own: 200 by 844 under a minimum of 360 by 360 becomes 360 by 844.
TEST_P(AllowedSize, GrowsToTheMinimumAndNeverShrinks) {
    EXPECT_EQ(AllowedWindowSize(GetParam().def, GetParam().asked), GetParam().allowed);
}

// name                      definition (min size)                 asked        allowed
const SizeCase kSizes[] = {
    {"no_minimum", {}, {800, 600}, {800, 600}},
    {"above_minimum", {.minWidth = 360, .minHeight = 360}, {390, 844}, {390, 844}},
    {"exactly_minimum", {.minWidth = 360, .minHeight = 360}, {360, 360}, {360, 360}},
    {"narrow", {.minWidth = 360, .minHeight = 360}, {200, 844}, {360, 844}},
    {"short", {.minWidth = 360, .minHeight = 360}, {844, 120}, {844, 360}},
    {"both_small", {.minWidth = 360, .minHeight = 300}, {10, 10}, {360, 300}},
    {"nothing_asked", {.minWidth = 360, .minHeight = 360}, {0, 0}, {360, 360}},
    {"tiny_without_minimum", {}, {1, 1}, {kSmallestWindow, kSmallestWindow}},
    {"negative", {}, {-5, 400}, {kSmallestWindow, 400}},
};

INSTANTIATE_TEST_SUITE_P(Cases, AllowedSize, ::testing::ValuesIn(kSizes),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace engine
