/*
 * Builds the game's event names and values and sends them through Analytics. Fixed names mostly
 * come from AnalyticsConsts, while names that carry a number or a label are put together here.
 * Nothing is remembered between calls, so a repeated call sends again, the "first" events
 * included; callers must keep those to one. Helpers that return bool send nothing when they return
 * false.
 */
#include "game/analytics/AnalyticsCatalogue.h"

#include "engine/core/NumberText.h"
#include "engine/services/UtcTime.h"
#include "game/analytics/Analytics.h"
#include "game/analytics/AnalyticsConsts.h"
#include "game/analytics/AnalyticsText.h"

namespace AnalyticsCatalogue {
namespace {
using engine::FormatInt;
using C = AnalyticsConsts;
}  // namespace

void AdsViewedInterstitial(int32_t watchedSoFar) {
    Analytics::LogEvent(C::Event_Ads_ViewedInterstitial(), watchedSoFar);
}
void AdsViewedRewarded(int32_t completedSoFar) {
    Analytics::LogEvent(C::Event_Ads_ViewedRewarded(), completedSoFar);
}

// Matches exact sums, so the caller must report after every single view: a jump from 9 to 11
// misses 10. AdsMain tests the same four sums in IsMilestone, and the two lists must change
// together.
bool AdsViewedMilestone(int64_t viewedSum) {
    if (viewedSum != 5 && viewedSum != 10 && viewedSum != 20 && viewedSum != 30) return false;
    Analytics::LogEvent("ads_viewed_" + FormatInt(viewedSum));
    return true;
}

void GameOver(int32_t score) {
    Analytics::LogEvent(C::Event_GameOver(), score);
}
void StartNewGame(int32_t highScore) {
    Analytics::LogEvent(C::Event_StartNewGame(), highScore);
}
void FirstUseDynamite() {
    Analytics::LogEvent("first_use_dynamite");
}

bool ComboBonus(int32_t bonus) {
    if (bonus <= 0) return false;
    Analytics::LogEvent("combo_bonus_" + FormatInt(bonus));
    return true;
}

void SkinChanged(int32_t skinIndex) {
    Analytics::LogEvent("skin_" + FormatInt(skinIndex));
}
void FirstEmptyBlock() {
    Analytics::LogEvent("first_empty_block");
}
void FirstEmptyBlockAndUsedDynamite() {
    Analytics::LogEvent("first_empty_block_and_used_dynamite");
}

// Integer division drops the remainder: 1500 gives 1k and 2500000 gives 2M, so different
// thresholds can share a name. Millions are tested first, because 1000000 also passes the
// thousands test and would come out as 1000k.
std::string HighscoreShortForm(int64_t threshold) {
    if (threshold >= 1000000) return FormatInt(threshold / 1000000) + "M";
    if (threshold >= 1000) return FormatInt(threshold / 1000) + "k";
    return FormatInt(threshold);
}

void HighscoreReached(int64_t threshold) {
    Analytics::LogEvent("highscore_" + HighscoreShortForm(threshold));
}
// The link name goes in as given, while ButtonClickEventName passes its parts through
// AnalyticsName.
void MoreGamesLink(std::string_view linkName) {
    Analytics::LogEvent("more_games_link_" + std::string(linkName));
}

std::string ButtonClickEventName(std::string_view placement, std::string_view elementName) {
    return "click_" + AnalyticsName(placement) + "_" + AnalyticsName(elementName);
}

void TotalPlaytime(int32_t minutesTotal) {
    Analytics::LogEvent(C::Event_TotalPlaytime(), minutesTotal);
}
void AppQuit(int32_t totalPlaytime) {
    Analytics::LogEvent(C::Event_AppQuit(), totalPlaytime);
}

void GamePlaytime(int32_t minutes, const std::string& gameTag) {
    const std::string prefix = "playtime_tag_" + gameTag;
    // Tested first because multiples of 60 are multiples of 10 too. Minute 120 sends only the
    // event ending in _hours_2.
    if (minutes % 60 == 0) {
        Analytics::LogEvent(prefix + "_hours_" + FormatInt(minutes / 60));
        return;
    }
    // With the tag merge, minute 30 sends playtime_tag_merge with minutes 30 and then
    // playtime_tag_merge_30; minute 7 sends nothing.
    if (minutes == 1 || minutes == 3 || minutes == 5 || minutes % 10 == 0) {
        Analytics::LogEvent(C::Event_PlaytimeTag(gameTag), minutes);
        Analytics::LogEvent(prefix + "_" + FormatInt(minutes));
    }
}

void UserSessionCount(int32_t sessions) {
    Analytics::SetUserProperty(C::User_SessionCount(), sessions);
}

// Only the hour is left unpadded: day 5 of month 3 at seven hours, four minutes and nine seconds
// starts with 05.03. and ends with 7:04:09.
std::string RegistrationDayText(std::chrono::system_clock::time_point registeredUtc) {
    using engine::ZeroPadded;
    const auto t = engine::ToUtc(registeredUtc);
    return ZeroPadded(t.day, 2) + "." + ZeroPadded(t.month, 2) + "." + ZeroPadded(t.year, 4) + " " +
           FormatInt(t.hour) + ":" + ZeroPadded(t.minute, 2) + ":" + ZeroPadded(t.second, 2);
}

void UserRegistrationDay(std::chrono::system_clock::time_point registeredUtc) {
    Analytics::SetUserProperty(C::User_RegistrationDay(), RegistrationDayText(registeredUtc));
}

bool UserDaysInGame(int32_t days) {
    if (days <= 0) return false;
    Analytics::SetUserProperty(C::User_DaysInGame(), days);
    return true;
}

void UserTotalPlaytime(int32_t minutesTotal) {
    Analytics::SetUserProperty(C::User_TotalPlaytime(), minutesTotal);
    // At 120 the hours property becomes 2; at 125 it is left alone. A caller that skips a multiple
    // of 60 leaves the hours behind until the next one. Zero passes the test and sets 0 hours.
    if (minutesTotal % 60 == 0)
        Analytics::SetUserProperty(C::User_TotalPlaytime_Hours(), minutesTotal / 60);
}

void RateUsLiked() {
    Analytics::LogEvent(C::Event_RateUsLiked());
}
void RateUsDisliked() {
    Analytics::LogEvent(C::Event_RateUsDisliked());
}
void RateUsLater() {
    Analytics::LogEvent("rate_us_later");
}
void RateUsRating(int32_t rating) {
    Analytics::LogEvent(C::Event_RateUsRating(), rating);
}
// The bool reaches the service as text, because AnalyticsBackend converts every user property.
void UserRateUsIsLiked(bool liked) {
    Analytics::SetUserProperty(C::User_RateUsIsLiked(), liked);
}
void UserRateUsRating(int32_t rating) {
    Analytics::SetUserProperty(C::User_RateUsRating(), rating);
}

}  // namespace AnalyticsCatalogue
