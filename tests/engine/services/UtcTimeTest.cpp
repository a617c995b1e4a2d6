/*
 * Compares two UTC renderings of the same moment, one with milliseconds and one in whole seconds,
 * at the epoch, on a leap day and before 1970.
 */
#include "engine/services/UtcTime.h"

#include <gtest/gtest.h>

namespace {
using namespace std::chrono;

TEST(UtcTime, FixedForms) {
    struct Case {
        system_clock::time_point moment;
        const char* iso;
        const char* dateTime;
    };
    // moment, ISO form, log-line form
    const Case cases[] = {
        {system_clock::time_point{}, "1970-01-01T00:00:00.000Z", "1970-01-01 00:00:00 UTC"},
        {sys_days{2024y / February / 29} + 23h + 59min + 58s + 7ms, "2024-02-29T23:59:58.007Z",
         "2024-02-29 23:59:58 UTC"},
        {sys_days{1969y / December / 31} + 12h + 30min + 999ms, "1969-12-31T12:30:00.999Z",
         "1969-12-31 12:30:00 UTC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::FormatUtcIso(c.moment), c.iso);
        // Milliseconds are dropped downward: before 1970, cutting toward zero would turn
        // 12:30:00.999 into 12:30:01.
        EXPECT_EQ(engine::FormatUtcDateTime(c.moment), c.dateTime);
    }
}

}  // namespace
