#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/services/RemoteConfigValue.h"

// The remote tuning keys, their in-app defaults and one typed accessor per key. Accessors
// read the remote-configuration service at each call; before its defaults are installed
// they answer with the in-app defaults. Remote values are outside input: a non-finite
// number gives the in-app default, negative durations and minutes give 0, the empty-block
// chance is kept within 0..100; text that does not read as the type gives 0 / false.
class RemoteConfigVariables {
public:
    RemoteConfigVariables() = delete;

    static constexpr std::string_view config_test_string = "config_test_string";
    static constexpr std::string_view ad_interval_interstitial_seconds =
        "ad_interval_interstitial_seconds";
    static constexpr std::string_view ad_delay_for_new_users_interstitial_minutes =
        "ad_delay_for_new_users_interstitial_minutes";
    static constexpr std::string_view ad_is_can_show_interstitial_instead_rewarded =
        "ad_is_can_show_interstitial_instead_rewarded";
    static constexpr std::string_view ad_is_need_ask_gdpr = "ad_is_need_ask_gdpr";
    static constexpr std::string_view empty_block_chance = "empty_block_chance";
    static constexpr std::string_view merge_blocks_time = "merge_blocks_time";
    static constexpr std::string_view delta_combo_time = "delta_combo_time";
    static constexpr std::string_view first_time_to_ask_rate_us = "first_time_to_ask_rate_us";
    static constexpr std::string_view delta_time_to_ask_rate_us = "delta_time_to_ask_rate_us";

    // Key -> in-app default in table order, built on first use; what the start-up installs.
    static const engine::RemoteConfigDefaults& Defaults();

    static std::string TestString();
    static double TestFloat();                         // the same key read as a number
    static double IntervalInterstitialSeconds();       // seconds, >= 0
    static int64_t NewUserDelayInterstitialMinutes();  // minutes, >= 0
    static bool IsCanShowInterstitialInsteadRewarded();
    static bool IsNeedAskGDPR();
    static int64_t EmptyBlockChance();      // percent, 0..100
    static double MergeBlocksTime();        // seconds, >= 0
    static double DeltaComboTime();         // seconds, >= 0
    static int64_t FirstTimeToAskRateUs();  // minutes, >= 0
    static int64_t DeltaTimeToAskRateUs();  // minutes, >= 0
};
