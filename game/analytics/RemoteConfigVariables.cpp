/*
 * Gives each tuning key a typed value that is ready to use. An accessor asks the service through
 * Read, which falls back to the in-app table while the service has nothing for the key, then
 * converts the answer and, for numbers, clamps it. The table is therefore both the set of defaults
 * to install and the fallback before that. Remote answers are not cached here, so two calls may
 * differ once new values arrive.
 */
#include "game/analytics/RemoteConfigVariables.h"

#include <algorithm>
#include <cmath>

#include "engine/services/RemoteConfigService.h"

namespace {
using engine::RemoteConfigValue;
using engine::RemoteValueSource;
using RCV = RemoteConfigVariables;

// The default goes through the same kind of text value as a remote answer, so the same conversions
// read both. A key outside the table gives a default-built value.
RemoteConfigValue InAppDefault(std::string_view key) {
    for (const auto& [k, value] : RCV::Defaults())
        if (k == key) return {engine::ToRemoteText(value), RemoteValueSource::Default};
    return {};
}

// The service's answer; the in-app default while the service knows nothing of the key.
RemoteConfigValue Read(std::string_view key) {
    auto value = engine::RemoteConfigService::Default().GetValue(key);
    return value.Source() == RemoteValueSource::Static ? InAppDefault(key) : value;
}

double FiniteDouble(std::string_view key) {
    // Checked before clamping, since std::clamp would pass NaN through unchanged. An infinity also
    // gives the default instead of the limit.
    const double v = Read(key).DoubleValue();
    return std::isfinite(v) ? v : InAppDefault(key).DoubleValue();
}

// Remote values are outside input: each is held to a range the game can live with, so a
// typo on the server (a merge time of 1e9 s stops every merge) cannot break play.
double Duration(std::string_view key, double maxSeconds) {
    // With a limit of 2 s, 1e9 becomes 2 and -1 becomes 0.
    return std::clamp(FiniteDouble(key), 0.0, maxSeconds);
}
int64_t Minutes(std::string_view key, int64_t maxMinutes) {
    return std::clamp<int64_t>(Read(key).LongValue(), 0, maxMinutes);
}

constexpr double kMaxInterstitialIntervalSeconds = 86'400.0;  // a day
constexpr double kMaxMergeSeconds = 2.0;                      // the glide of two blocks
constexpr double kMaxComboSeconds = 60.0;                     // the pause that ends a combo
// This also keeps the first rate-us minute within int32_t, to which AnalyticsManager narrows it.
constexpr int64_t kMaxPlayMinutes = 525'600;                  // a year of play
constexpr double kMaxTestValue = 1e9;
}  // namespace

const engine::RemoteConfigDefaults& RemoteConfigVariables::Defaults() {
    // Built once and kept for the whole run, so callers may hold the reference. The fractional
    // defaults are stored as text: "0.1" is parsed to 0.1 when the merge time is read.
    static const engine::RemoteConfigDefaults defaults = {
        {std::string(config_test_string), std::string("0.9")},
        {std::string(ad_interval_interstitial_seconds), int32_t{180}},
        {std::string(ad_delay_for_new_users_interstitial_minutes), int32_t{5}},
        {std::string(ad_is_can_show_interstitial_instead_rewarded), false},
        {std::string(ad_is_need_ask_gdpr), false},
        {std::string(empty_block_chance), int32_t{5}},
        {std::string(merge_blocks_time), std::string("0.1")},
        {std::string(delta_combo_time), int32_t{2}},
        {std::string(first_time_to_ask_rate_us), int32_t{10}},
        {std::string(delta_time_to_ask_rate_us), int32_t{60}},
    };
    return defaults;
}

std::string RemoteConfigVariables::TestString() {
    return Read(config_test_string).StringValue();
}
double RemoteConfigVariables::TestFloat() {
    return std::clamp(FiniteDouble(config_test_string), -kMaxTestValue, kMaxTestValue);
}
double RemoteConfigVariables::IntervalInterstitialSeconds() {
    return Duration(ad_interval_interstitial_seconds, kMaxInterstitialIntervalSeconds);
}
int64_t RemoteConfigVariables::NewUserDelayInterstitialMinutes() {
    return Minutes(ad_delay_for_new_users_interstitial_minutes, kMaxPlayMinutes);
}
bool RemoteConfigVariables::IsCanShowInterstitialInsteadRewarded() {
    return Read(ad_is_can_show_interstitial_instead_rewarded).BooleanValue();
}
bool RemoteConfigVariables::IsNeedAskGDPR() {
    return Read(ad_is_need_ask_gdpr).BooleanValue();
}
int64_t RemoteConfigVariables::EmptyBlockChance() {
    // A remote 150 gives 100 and -5 gives 0; the default 5 passes unchanged.
    return std::clamp<int64_t>(Read(empty_block_chance).LongValue(), 0, 100);
}
double RemoteConfigVariables::MergeBlocksTime() {
    return Duration(merge_blocks_time, kMaxMergeSeconds);
}
double RemoteConfigVariables::DeltaComboTime() {
    return Duration(delta_combo_time, kMaxComboSeconds);
}
int64_t RemoteConfigVariables::FirstTimeToAskRateUs() {
    return Minutes(first_time_to_ask_rate_us, kMaxPlayMinutes);
}
int64_t RemoteConfigVariables::DeltaTimeToAskRateUs() {
    // A value of 0 makes the offer due again at every counted minute until the player is rated.
    return Minutes(delta_time_to_ask_rate_us, kMaxPlayMinutes);
}
