/*
 * Reports scores and achievements to the platform's game services and opens their screens. The
 * handler registers itself in a shared slot when created, through which Instance finds it. Each
 * report method sends the score, then passes the achievements whose threshold is reached to
 * Unlock, which filters out repeats. High-score thresholds are also kept in storage so that their
 * analytics events are not repeated in later runs.
 */
#include "game/gameservices/GameServicesHandler.h"

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/World.h"
#include "engine/services/LocalGameServices.h"
#include "game/analytics/Analytics.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/gameservices/GameServicesIDs.h"
#include "game/gameservices/GameServicesScreens.h"

namespace {
engine::LocalGameServices& Platform() {
    return engine::LocalGameServices::Instance();
}
}  // namespace

GameServicesHandler* GameServicesHandler::Instance() {
    // The cast relies on the slot holding a GameServicesHandler, as OnCreated puts there.
    return static_cast<GameServicesHandler*>(GameServicesHandlerLink::Instance());
}

bool GameServicesHandler::IsAuthenticated() {
    return Platform().IsAuthenticated();
}

void GameServicesHandler::OnCreated() {
    GameServicesHandlerLink::Slot().Set(*this, *this);
    // Loaded at creation, so a report before the first run keeps the stored thresholds.
    _sentHighscores = SaveStorage::Load<IntSet>(SaveIds::ZentakSentHighscores, IntSet{},
                                                SaveIds::ZentakSentHighscoresEncrypt);
}

void GameServicesHandler::OnFirstRun() {
    // Its outcome is not needed: a player who is not signed in can sign in by hand.
    Platform().AuthenticateAutomatic([](bool) {});
}

void GameServicesHandler::OnDestroyed() {
    // If another handler has taken the slot meanwhile, destroying this one must not clear its
    // entry.
    if (GameServicesHandlerLink::Slot().HeldBy(*this)) GameServicesHandlerLink::Slot().Clear();
}

// Integer division cuts the remainder off: 1999 becomes "1k" and 2500000 becomes "2M", while 999
// stays "999". Thresholds that shorten to the same text would share one analytics event name.
std::string GameServicesHandler::ShortForm(int n) {
    if (n >= 1000000) return engine::FormatInt(n / 1000000) + "M";
    if (n >= 1000) return engine::FormatInt(n / 1000) + "k";
    return engine::FormatInt(n);
}

void GameServicesHandler::Unlock(std::string_view id) {
    if (!IsAuthenticated()) return;  // nothing remembered: a later call tries again
    const std::string key(id);
    // Callers pass every reached achievement on each report, so this check keeps repeats from
    // going to the platform.
    if (_unlockedAchievements.Contains(key)) return;
    Platform().ReportProgress(id, 100.0, [](bool) {});
    _unlockedAchievements.Insert(key);
}

void GameServicesHandler::NewHighScore(int highscore) {
    Platform().ReportScore(static_cast<int64_t>(highscore), GameServicesIDs::TOP_HIGHSCORES_ID,
                           [](bool) {});
    for (const auto& [threshold, id] : GameServicesIDs::ACHIEVEMENTS_HIGHSCORE_ID) {
        // Skips instead of ending the loop, so the table need not be sorted. One score can pass
        // several thresholds: with 1000 and 5000 in the table, 6000 reaches both and 1500 only the
        // first.
        if (highscore < threshold) continue;
        Unlock(id);
        // Kept apart from Unlock's own set: the threshold is logged and stored even when the
        // player is not signed in and Unlock returned early, and a later call can still unlock the
        // achievement.
        if (_sentHighscores.Insert(threshold)) {
            Analytics::LogEvent("highscore_" + ShortForm(threshold));
            SaveStorage::Save(SaveIds::ZentakSentHighscores, _sentHighscores,
                              SaveIds::ZentakSentHighscoresEncrypt);
        }
    }
}

void GameServicesHandler::NewCombo(int combo) {
    Platform().ReportScore(static_cast<int64_t>(combo), GameServicesIDs::TOP_COMBO_ID, [](bool) {});
}

void GameServicesHandler::UsedDynamite(int current) {
    Platform().ReportScore(static_cast<int64_t>(current), GameServicesIDs::TOP_GRENADIERS_ID,
                           [](bool) {});
    // All reached thresholds are passed again each time, so achievements missed while signed out
    // are sent on the next call after sign-in.
    for (const auto& [threshold, id] : GameServicesIDs::ACHIEVEMENTS_BOMBER_ID)
        if (current >= threshold) Unlock(id);
}

void GameServicesHandler::UsedUnique(int current) {
    Platform().ReportScore(static_cast<int64_t>(current), GameServicesIDs::TOP_UNIQE_ID,
                           [](bool) {});
    for (const auto& [threshold, id] : GameServicesIDs::ACHIEVEMENTS_UNIQUE_ID)
        if (current >= threshold) Unlock(id);
}

void GameServicesHandler::ShowLeaderboard() {
    ShowLeaderboardsScreen(GetWorld());
}

void GameServicesHandler::ShowAchievements() {
    ShowAchievementsScreen(GetWorld());
}

void GameServicesHandler::OnClickGameServicesAuthenticate() {
    ShowSignInScreen(GetWorld());
}

void GameServicesHandler::AuthenticateLocalUser() {
    // Sign-in can finish after this handler is destroyed, so the callback checks this reference
    // before going on to the pop-up.
    const engine::Ref<GameServicesHandler> self(this);
    Platform().AuthenticateAutomatic([self](bool success) {
        engine::Log::Info(success ? "Game services: sign-in succeeded"
                                  : "Game services: sign-in failed");
        // The pop-up only while both it and this handler are still there.
        if (!self) return;
        if (IPopUpEnabler* popUps = PopUpEnablerLink::Instance())
            popUps->ShowTestPopUp(std::string(kPlatformName) + " - " +
                                  (success ? "True" : "False"));
    });
}
