#include "game/analytics/RemoteConfigVariables.h"

#include <algorithm>
#include <cmath>

#include "engine/services/RemoteConfigService.h"

namespace {
using engine::RemoteConfigValue;
using engine::RemoteValueSource;
using RCV = RemoteConfigVariables;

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
    const double v = Read(key).DoubleValue();
    return std::isfinite(v) ? v : InAppDefault(key).DoubleValue();
}

double Duration(std::string_view key) {
    return std::max(0.0, FiniteDouble(key));
}
int64_t Minutes(std::string_view key) {
    return std::max<int64_t>(0, Read(key).LongValue());
}
}  // namespace

const engine::RemoteConfigDefaults& RemoteConfigVariables::Defaults() {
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
    return FiniteDouble(config_test_string);
}
double RemoteConfigVariables::IntervalInterstitialSeconds() {
    return Duration(ad_interval_interstitial_seconds);
}
int64_t RemoteConfigVariables::NewUserDelayInterstitialMinutes() {
    return Minutes(ad_delay_for_new_users_interstitial_minutes);
}
bool RemoteConfigVariables::IsCanShowInterstitialInsteadRewarded() {
    return Read(ad_is_can_show_interstitial_instead_rewarded).BooleanValue();
}
bool RemoteConfigVariables::IsNeedAskGDPR() {
    return Read(ad_is_need_ask_gdpr).BooleanValue();
}
int64_t RemoteConfigVariables::EmptyBlockChance() {
    return std::clamp<int64_t>(Read(empty_block_chance).LongValue(), 0, 100);
}
double RemoteConfigVariables::MergeBlocksTime() {
    return Duration(merge_blocks_time);
}
double RemoteConfigVariables::DeltaComboTime() {
    return Duration(delta_combo_time);
}
int64_t RemoteConfigVariables::FirstTimeToAskRateUs() {
    return Minutes(first_time_to_ask_rate_us);
}
int64_t RemoteConfigVariables::DeltaTimeToAskRateUs() {
    return Minutes(delta_time_to_ask_rate_us);
}
