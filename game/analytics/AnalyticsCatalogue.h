#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// Every event and user property the game sends, built and sent through Analytics. The
// callers decide when; where the catalogue itself limits the moments (milestones, positive
// bonuses), the helper checks and tells whether it sent anything.
namespace AnalyticsCatalogue {

// Advertising.
void AdsViewedInterstitial(int32_t watchedSoFar);  // "ads_viewed", "interstitial"
void AdsViewedRewarded(int32_t completedSoFar);    // "ads_viewed", "rewarded"
bool AdsViewedMilestone(int64_t viewedSum);        // "ads_viewed_<sum>" at 5, 10, 20, 30 only

// Merge game.
void GameOver(int32_t score);           // "game_over", "score"
void StartNewGame(int32_t highScore);   // "start_new_game", "highscore"
void FirstUseDynamite();                // "first_use_dynamite"
bool ComboBonus(int32_t bonus);         // "combo_bonus_<bonus>" when bonus > 0
void SkinChanged(int32_t skinIndex);    // "skin_<index>"
void FirstEmptyBlock();                 // "first_empty_block"
void FirstEmptyBlockAndUsedDynamite();  // "first_empty_block_and_used_dynamite"
// "highscore_" + short form of the threshold ("5k", "1M", "500").
void HighscoreReached(int64_t threshold);
std::string HighscoreShortForm(int64_t threshold);
void MoreGamesLink(std::string_view linkName);  // "more_games_link_<name>"

// Interface clicks: "click_<placement>_<element name>", both as AnalyticsName writes them
// ("click_hud_main_menu").
std::string ButtonClickEventName(std::string_view placement, std::string_view elementName);

// Playtime and sessions.
void TotalPlaytime(int32_t minutesTotal);  // "total_playtime", "minutes_total"
void AppQuit(int32_t totalPlaytime);       // "on_app_quit", "total_playtime"
// A game's own playtime at a minute tick: at multiples of 60 (0 too) the hours event
// alone; at 1, 3, 5 and other multiples of 10 the tag event with "minutes" and then the
// per-minute event; otherwise nothing.
void GamePlaytime(int32_t minutes, const std::string& gameTag);

// User properties.
void UserSessionCount(int32_t sessions);
// "reg_day" as dd.MM.yyyy H:mm:ss of the UTC moment.
void UserRegistrationDay(std::chrono::system_clock::time_point registeredUtc);
std::string RegistrationDayText(std::chrono::system_clock::time_point registeredUtc);
bool UserDaysInGame(int32_t days);  // only when days > 0
// "total_playtime", and "total_playtime_hours" = minutes / 60 when minutes is a multiple of 60.
void UserTotalPlaytime(int32_t minutesTotal);

// Rate-us flow.
void RateUsLiked();                  // "rate_us_liked"
void RateUsDisliked();               // "rate_us_disliked"
void RateUsLater();                  // "rate_us_later"
void RateUsRating(int32_t rating);   // "rate_us_rating", "rating"
void UserRateUsIsLiked(bool liked);  // "True" / "False"
void UserRateUsRating(int32_t rating);

}  // namespace AnalyticsCatalogue
