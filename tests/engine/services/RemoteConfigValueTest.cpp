/*
 * Checks how one stored text is read as a double, a 64-bit integer, a bool and a string, and how
 * typed defaults become text of the same kind. A table drives the reads, and each row goes through
 * all four getters, so a row states the full set of answers for its text. Text that doesn't parse
 * gives zero or false instead of an error.
 */
#include "engine/services/RemoteConfigValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
using engine::RemoteConfigValue;
using engine::RemoteValueSource;

struct ReadCase {
    const char* text;
    double asDouble;  // NaN means "expect NaN"
    int64_t asLong;
    bool asBool;
};

TEST(RemoteConfigValue, TypedReadsOfText) {
    // Numbers outside the 64-bit range clamp to these limits: 1e300 reads as kMax and -1e300 as
    // kMin, while nan and inf both read as 0.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // text, as double, as 64-bit integer, as bool
    const ReadCase cases[] = {
        {"0.1", 0.1, 0, false},
        {"180", 180.0, 180, false},
        {" 42 ", 42.0, 42, false},
        {"+5", 5.0, 5, false},
        {"-3", -3.0, -3, false},
        {"2.9", 2.9, 2, false},
        {"-2.9", -2.9, -2, false},
        {"1e3", 1000.0, 1000, false},
        {"1e300", 1e300, kMax, false},
        {"-1e300", -1e300, kMin, false},
        {"9223372036854775807", 9223372036854775807.0, kMax, false},
        {"0,5", 0.0, 0, false},  // a comma is not a decimal point here
        {"abc", 0.0, 0, false},
        {"", 0.0, 0, false},
        {"nan", NAN, 0, false},
        {"inf", INFINITY, 0, false},
        {"1", 1.0, 1, true},
        {"0", 0.0, 0, false},
        {"true", 0.0, 0, true},
        {"TRUE", 0.0, 0, true},
        {"t", 0.0, 0, true},
        {"Yes", 0.0, 0, true},
        {"y", 0.0, 0, true},
        {"on", 0.0, 0, true},
        {"false", 0.0, 0, false},
        {"off", 0.0, 0, false},
        {"2", 2.0, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const RemoteConfigValue v(c.text, RemoteValueSource::Remote);
        // NaN never compares equal, not even to itself, so it needs its own check.
        if (std::isnan(c.asDouble))
            EXPECT_TRUE(std::isnan(v.DoubleValue()));
        else
            EXPECT_DOUBLE_EQ(v.DoubleValue(), c.asDouble);
        // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2.
        EXPECT_EQ(v.LongValue(), c.asLong);
        // Of the numeric texts only "1" is true; "2" and "180" are false.
        EXPECT_EQ(v.BooleanValue(), c.asBool);
        // The text comes back untouched: " 42 " keeps its spaces though it reads as 42.
        EXPECT_EQ(v.StringValue(), c.text);
    }
}

TEST(RemoteConfigValue, DefaultsAreStoredAsTheirText) {
    struct Case {
        engine::RemoteConfigDefault value;
        const char* text;
    };
    // default as declared, stored text
    const Case cases[] = {
        {std::string("0.9"), "0.9"},
        {int32_t{180}, "180"},
        {int64_t{-5}, "-5"},
        {0.1, "0.1"},
        {true, "true"},
        {false, "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::ToRemoteText(c.value), c.text);
}

TEST(RemoteConfigValue, UnknownKeyIsEmptyStatic) {
    const RemoteConfigValue v;
    EXPECT_EQ(v.Source(), RemoteValueSource::Static);
    EXPECT_EQ(v.StringValue(), "");
    EXPECT_EQ(v.LongValue(), 0);
    EXPECT_FALSE(v.BooleanValue());
}

}  // namespace
