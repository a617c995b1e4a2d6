#pragma once
#include <string>

#include "game/analytics/AnalyticsEvent.h"

// Names of the analytics events and user properties. All of them are built together on
// first use, so the version in Event_Error_Custom is the one the app reports by then.
class AnalyticsConsts {
public:
    AnalyticsConsts() = delete;

    static const std::string& Event_MainMenu();
    static const std::string& Event_Ret1();
    static const std::string& Event_RateUsLiked();
    static const std::string& Event_RateUsDisliked();

    static const AnalyticsEvent& Event_Ads_ViewedInterstitial();
    static const AnalyticsEvent& Event_Ads_ViewedRewarded();
    static const AnalyticsEvent& Event_GameStart();
    static const AnalyticsEvent& Event_GameOver();
    static const AnalyticsEvent& Event_StartNewGame();
    static const AnalyticsEvent& Event_LevelStart();
    static const AnalyticsEvent& Event_LevelCompleteLevel();
    static const AnalyticsEvent& Event_LevelCompleteTimeSpent();
    static const AnalyticsEvent& Event_FailLevel();
    static const AnalyticsEvent& Event_FailReason();
    static const AnalyticsEvent& Event_FailTimeSpent();
    static const AnalyticsEvent& Event_LevelRestart();
    static const AnalyticsEvent& Event_TotalPlaytime();
    static const AnalyticsEvent& Event_RateUs();
    static const AnalyticsEvent& Event_RateUsRating();
    static const AnalyticsEvent& Event_AppQuit();
    static const AnalyticsEvent& Event_Error_Custom();
    // "playtime_tag_" + gameTag with the parameter "minutes"; a new event each call.
    static AnalyticsEvent Event_PlaytimeTag(const std::string& gameTag);

    static const std::string& User_LastLevel();
    static const std::string& User_SessionCount();
    static const std::string& User_TotalPlaytime();
    static const std::string& User_TotalPlaytime_Hours();
    static const std::string& User_CurrentSoftCurrency();
    static const std::string& User_RegistrationDay();
    static const std::string& User_DaysInGame();
    static const std::string& User_RateUsIsLiked();
    static const std::string& User_RateUsRating();
};
