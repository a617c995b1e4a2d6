/*
 * Checks the shuffle and the unique number counter. Scripted draws pin the exact swaps, and seeded
 * streams check fairness and move-only elements. The shared generator and the counter keep
 * process-wide state, so their first values can be seen only in a new process. For that, ChildRun
 * starts this binary again with a seed in the environment, and the initialiser of g_childRun
 * prints the results there and exits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "FreshProcess.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "game/foundation/utils/RandomExtensions.h"
#include "game/foundation/utils/UniqueNumber.h"

namespace {

// Name of the environment variable that turns a run into a child run; its value is the seed.
constexpr const char* kChildSeed = "ZENTAK_TEST_CHILD_SEED";

// A fresh run of this binary with kChildSeed set seeds the engine's random source, then
// prints the first unique number and one shuffle of 0..15 with the shared generator,
// and quits before any test runs.
const bool g_childRun = [] {
    const char* seedText = std::getenv(kChildSeed);
    if (!seedText) return false;
    engine::Random::InitState(static_cast<uint64_t>(engine::ParseInt(seedText).value_or(0)));
    // The unique number is taken before anything else asks for one here, so it shows where the
    // counter starts.
    std::string out = "unique=" + engine::FormatInt(UniqueNumber::GetUniqueNumber()) + " shuffle=";
    std::array<int, 16> values{};
    std::iota(values.begin(), values.end(), 0);
    RandomExtensions::Shuffle(values);
    for (int v : values) out += engine::FormatInt(v) + ",";
    std::fputs(out.c_str(), stdout);
    // _Exit does not flush the stdio buffers, so without this the parent could read nothing.
    std::fflush(stdout);
    std::_Exit(0);
}();

std::string ChildRun(int seed) {
    return RunFreshProcess({std::string(kChildSeed) + "=" + engine::FormatInt(seed)});
}

// Hands out scripted draws and records the bounds it was asked for.
struct ScriptedSource {
    std::vector<uint32_t> draws;
    std::vector<uint32_t> bounds;
    size_t next = 0;
    // Gives 0 once the script has run out, so a shuffle that asks too often shows up as a longer
    // bounds list and not as a read past the end.
    uint32_t Below(uint32_t n) {
        bounds.push_back(n);
        return next < draws.size() ? draws[next++] : 0;
    }
};

struct ScriptCase {
    const char* name;
    std::string input;
    std::vector<uint32_t> draws;
    std::string expected;
    std::vector<uint32_t> bounds;
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const ScriptCase kScriptCases[] = {
    // name                          input   draws      result  bounds asked
    {"all zero draws",               "abcd", {0, 0, 0}, "bcda", {4, 3, 2}},
    {"each draw picks the last",     "abcd", {3, 2, 1}, "abcd", {4, 3, 2}},
    {"mixed draws",                  "abcd", {1, 2, 0}, "dacb", {4, 3, 2}},
    {"two elements swapped",         "xy",   {0},       "yx",   {2}},
    {"one element untouched",        "z",    {},        "z",    {}},
    {"empty untouched",              "",     {},        "",     {}},
};
// clang-format on

class ShuffleScript : public ::testing::TestWithParam<ScriptCase> {};

// For n elements the draws are asked below n, then n - 1, down to 2, and each swaps the last open
// position with the drawn one. With "abcd" and draws 1, 2, 0: swapping positions 3 and 1 gives
// "adcb", 2 with itself changes nothing, and 1 with 0 gives "dacb". Lengths 0 and 1 draw nothing.
TEST_P(ShuffleScript, SwapsFromTheEndWithADrawBelowTheRemainingLength) {
    const auto& c = GetParam();
    ScriptedSource source{c.draws};
    std::string s = c.input;
    RandomExtensions::Shuffle(source, s);
    EXPECT_EQ(s, c.expected) << c.name;
    EXPECT_EQ(source.bounds, c.bounds) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShuffleScript, ::testing::ValuesIn(kScriptCases));

TEST(Shuffle, RepeatedShufflesStayPermutationsAndContinueFromTheCurrentOrder) {
    std::vector<int> values(8);
    std::iota(values.begin(), values.end(), 0);
    std::vector<int> previous = values;
    int changed = 0;
    for (int round = 0; round < 200; ++round) {
        RandomExtensions::Shuffle(values);
        std::vector<int> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // Sorting must give back 0 to 7, so no value was lost or doubled in any round.
        ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        changed += values != previous ? 1 : 0;
        previous = values;
    }
    // Eight values have 40320 orders, so even one repeat in 200 rounds is unlikely.
    EXPECT_GT(changed, 190) << "a shuffle of eight values should almost never repeat the order";
}

TEST(Shuffle, EveryOrderOfThreeIsEquallyLikely) {
    // A fixed seed makes the counts the same on each run, so the tolerance cannot fail now and
    // then.
    engine::RandomStream generator(2024);
    std::map<std::array<int, 3>, int> seen;
    constexpr int kRuns = 60000;
    for (int i = 0; i < kRuns; ++i) {
        std::array<int, 3> a{0, 1, 2};
        RandomExtensions::Shuffle(generator, a);
        ++seen[a];
    }
    // The loop below sees only orders that occurred, so a missing one has to be caught here.
    ASSERT_EQ(seen.size(), 6u);
    // Expected 10000 each; a biased shuffle (e.g. swapping with any index) is off by ~1000.
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, kRuns / 6, 500);
}

// unique_ptr has no copy, so this compiles only if Shuffle moves or swaps. The sum 0 + 1 + 2 + 3 +
// 4 = 10 shows that the values are still there.
TEST(Shuffle, MovesElementsItCannotCopy) {
    std::vector<std::unique_ptr<int>> values;
    for (int i = 0; i < 5; ++i) values.push_back(std::make_unique<int>(i));
    engine::RandomStream generator(7);
    RandomExtensions::Shuffle(generator, values);
    int sum = 0;
    for (const auto& v : values) sum += *v;
    EXPECT_EQ(sum, 10);
}

TEST(SharedGenerator, SameEngineSeedReplaysTheSameShuffleInAFreshRun) {
    const std::string a = ChildRun(5);
    const std::string b = ChildRun(5);
    const std::string other = ChildRun(6);
    // RunFreshProcess may return an empty string on failure, and two empty strings would pass as
    // equal below.
    ASSERT_NE(a.find("shuffle="), std::string::npos) << a;
    EXPECT_EQ(a, b);
    // Compares from the shuffle on, as the unique number in front does not depend on the seed.
    EXPECT_NE(a.substr(a.find("shuffle=")), other.substr(other.find("shuffle=")));
}

// Asked in a child, because other tests in this process may already have taken numbers.
TEST(UniqueNumberCounter, FirstNumberOfARunIsZero) {
    const std::string out = ChildRun(1);
    EXPECT_EQ(out.substr(0, out.find(' ')), "unique=0");
}

TEST(UniqueNumberCounter, CountsUpAndWrapsPastTheLargestInt) {
    UniqueNumber::Restart(0);
    EXPECT_EQ(UniqueNumber::GetUniqueNumber(), 0);
    EXPECT_EQ(UniqueNumber::GetUniqueNumber(), 1);
    EXPECT_EQ(UniqueNumber::GetUniqueNumber(), 2);

    UniqueNumber::Restart(std::numeric_limits<int>::max());
    EXPECT_EQ(UniqueNumber::GetUniqueNumber(), std::numeric_limits<int>::max());
    // Stepping a signed int past its maximum is undefined in C++, so the counter needs a defined
    // way to wrap to the minimum.
    EXPECT_EQ(UniqueNumber::GetUniqueNumber(), std::numeric_limits<int>::min());
    EXPECT_EQ(UniqueNumber::GetUniqueNumber(), std::numeric_limits<int>::min() + 1);
}

}  // namespace
