/*
 * Keeps the fixed names of analytics events and user properties in one read-only table and hands
 * them out by const reference. An AnalyticsEvent pairs an event name with the name of its one
 * parameter; a plain string is an event sent by name alone or a user property. The accessors read
 * the table through Consts(), which builds it on first use, except Event_PlaytimeTag, which makes
 * a new event on each call.
 */
#include "game/analytics/AnalyticsConsts.h"

#include "engine/core/Application.h"

namespace {
// A new fixed name needs a member here and an accessor below. These strings are what reaches the
// analytics service, so an edit starts a new name there.
struct Table {
    std::string mainMenu{"main_menu"};
    std::string ret1{"ret_1"};
    std::string rateUsLiked{"rate_us_liked"};
    std::string rateUsDisliked{"rate_us_disliked"};

    // Both ad events are named ads_viewed and differ only in the parameter, so the pair tells them
    // apart.
    AnalyticsEvent adsViewedInterstitial{"ads_viewed", "interstitial"};
    AnalyticsEvent adsViewedRewarded{"ads_viewed", "rewarded"};
    AnalyticsEvent gameStart{"game_start", "count"};
    AnalyticsEvent gameOver{"game_over", "score"};
    AnalyticsEvent startNewGame{"start_new_game", "highscore"};
    AnalyticsEvent levelStart{"level_start", "level"};
    // An AnalyticsEvent holds one parameter, so level_complete and fail have an entry for each.
    // Logging two of them for one level sends two events of the same name.
    AnalyticsEvent levelCompleteLevel{"level_complete", "level"};
    AnalyticsEvent levelCompleteTimeSpent{"level_complete", "time_spent"};
    AnalyticsEvent failLevel{"fail", "level"};
    AnalyticsEvent failReason{"fail", "reason"};
    AnalyticsEvent failTimeSpent{"fail", "time_spent"};
    AnalyticsEvent levelRestart{"restart", "level"};
    AnalyticsEvent totalPlaytime{"total_playtime", "minutes_total"};
    AnalyticsEvent rateUs{"rate_us", "minutes_playtime"};
    AnalyticsEvent rateUsRating{"rate_us_rating", "rating"};
    AnalyticsEvent appQuit{"on_app_quit", "total_playtime"};
    // The app version becomes part of the parameter name. It is read once, when the table is
    // built, and stays the same for the run.
    AnalyticsEvent errorCustom{"error", "version_" + engine::Application::Version()};

    std::string lastLevel{"last_level"};
    std::string sessionCount{"session_count"};
    // The suffix User separates this from the event member above, which has the same text;
    // rateUsRatingUser does the same.
    std::string totalPlaytimeUser{"total_playtime"};
    std::string totalPlaytimeHours{"total_playtime_hours"};
    std::string currentSoft{"current_soft"};
    std::string registrationDay{"reg_day"};
    std::string daysInGame{"days_in_game"};
    std::string rateUsIsLiked{"rate_us_is_liked"};
    std::string rateUsRatingUser{"rate_us_rating"};
};

// C++ builds a function-local static once, on the first call. This puts off reading
// Application::Version() until a name is needed instead of doing it during static initialization.
const Table& Consts() {
    static const Table table;
    return table;
}
}  // namespace

// The reference points into the static table, so it stays valid until static objects are destroyed
// at exit. The same goes for the other accessors that return references.
const std::string& AnalyticsConsts::Event_MainMenu() {
    return Consts().mainMenu;
}
const std::string& AnalyticsConsts::Event_Ret1() {
    return Consts().ret1;
}
const std::string& AnalyticsConsts::Event_RateUsLiked() {
    return Consts().rateUsLiked;
}
const std::string& AnalyticsConsts::Event_RateUsDisliked() {
    return Consts().rateUsDisliked;
}

// The value logged with it is the running count: the third closed interstitial sends ads_viewed
// with interstitial 3.
const AnalyticsEvent& AnalyticsConsts::Event_Ads_ViewedInterstitial() {
    return Consts().adsViewedInterstitial;
}
const AnalyticsEvent& AnalyticsConsts::Event_Ads_ViewedRewarded() {
    return Consts().adsViewedRewarded;
}
const AnalyticsEvent& AnalyticsConsts::Event_GameStart() {
    return Consts().gameStart;
}
const AnalyticsEvent& AnalyticsConsts::Event_GameOver() {
    return Consts().gameOver;
}
const AnalyticsEvent& AnalyticsConsts::Event_StartNewGame() {
    return Consts().startNewGame;
}
const AnalyticsEvent& AnalyticsConsts::Event_LevelStart() {
    return Consts().levelStart;
}
const AnalyticsEvent& AnalyticsConsts::Event_LevelCompleteLevel() {
    return Consts().levelCompleteLevel;
}
const AnalyticsEvent& AnalyticsConsts::Event_LevelCompleteTimeSpent() {
    return Consts().levelCompleteTimeSpent;
}
const AnalyticsEvent& AnalyticsConsts::Event_FailLevel() {
    return Consts().failLevel;
}
const AnalyticsEvent& AnalyticsConsts::Event_FailReason() {
    return Consts().failReason;
}
const AnalyticsEvent& AnalyticsConsts::Event_FailTimeSpent() {
    return Consts().failTimeSpent;
}
const AnalyticsEvent& AnalyticsConsts::Event_LevelRestart() {
    return Consts().levelRestart;
}
const AnalyticsEvent& AnalyticsConsts::Event_TotalPlaytime() {
    return Consts().totalPlaytime;
}
const AnalyticsEvent& AnalyticsConsts::Event_RateUs() {
    return Consts().rateUs;
}
const AnalyticsEvent& AnalyticsConsts::Event_RateUsRating() {
    return Consts().rateUsRating;
}
const AnalyticsEvent& AnalyticsConsts::Event_AppQuit() {
    return Consts().appQuit;
}
const AnalyticsEvent& AnalyticsConsts::Event_Error_Custom() {
    return Consts().errorCustom;
}

// Returned by value because the name depends on the tag and no table entry holds it. The tag merge
// gives playtime_tag_merge with the parameter minutes. GamePlaytime in the catalogue builds its
// other names on the same prefix, so both must change together.
AnalyticsEvent AnalyticsConsts::Event_PlaytimeTag(const std::string& gameTag) {
    return AnalyticsEvent("playtime_tag_" + gameTag, "minutes");
}

const std::string& AnalyticsConsts::User_LastLevel() {
    return Consts().lastLevel;
}
const std::string& AnalyticsConsts::User_SessionCount() {
    return Consts().sessionCount;
}
// Shares the text total_playtime with the event from Event_TotalPlaytime, but this one is a name
// for SetUserProperty, not for LogEvent.
const std::string& AnalyticsConsts::User_TotalPlaytime() {
    return Consts().totalPlaytimeUser;
}
const std::string& AnalyticsConsts::User_TotalPlaytime_Hours() {
    return Consts().totalPlaytimeHours;
}
// The text sent is current_soft, shorter than the accessor's name.
const std::string& AnalyticsConsts::User_CurrentSoftCurrency() {
    return Consts().currentSoft;
}
const std::string& AnalyticsConsts::User_RegistrationDay() {
    return Consts().registrationDay;
}
const std::string& AnalyticsConsts::User_DaysInGame() {
    return Consts().daysInGame;
}
const std::string& AnalyticsConsts::User_RateUsIsLiked() {
    return Consts().rateUsIsLiked;
}
// Returns a plain string, unlike Event_RateUsRating, whose event has the same name and also
// carries the parameter rating.
const std::string& AnalyticsConsts::User_RateUsRating() {
    return Consts().rateUsRatingUser;
}
