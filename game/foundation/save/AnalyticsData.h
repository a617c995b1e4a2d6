#pragma once
#include "game/foundation/save/DateTimeUtc.h"

// Sessions, playtime and rating state kept across runs. Members in stored order.
struct AnalyticsData {
    int SessionCount = 0;
    int TotalPlaytime = 0;        // minutes in the foreground, all sessions
    DateTimeUtc RegistrationDay;  // first run; zero = not registered yet
    bool IsRated = false;
    int NextTimeToAskRateUs = 10;  // TotalPlaytime from which the rate-us pop-up may show

    template <class Self, class V>
    static void Visit(Self& r, V&& v) {
        v("SessionCount", r.SessionCount);
        v("TotalPlaytime", r.TotalPlaytime);
        v("RegistrationDay", r.RegistrationDay);
        v("IsRated", r.IsRated);
        v("NextTimeToAskRateUs", r.NextTimeToAskRateUs);
    }

    friend bool operator==(const AnalyticsData&, const AnalyticsData&) = default;
};
