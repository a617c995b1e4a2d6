#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/foundation/save/OrderedSet.h"
#include "game/merge/progress/ProgressLinks.h"

// Turns the merge game's progress into leaderboard scores and achievement unlocks on the
// game-services platform (the local service), and logs a one-time analytics event for
// every high-score threshold the player has ever passed. Signs in automatically when it
// first runs; also opens the platform's leaderboard, achievement and sign-in screens.
// Registers itself as GameServicesHandlerLink when created (the last one created wins).
class GameServicesHandler : public engine::Component, public IMergeGameServices {
public:
    static GameServicesHandler* Instance();
    // A player is signed in to the platform.
    static bool IsAuthenticated();

    void NewHighScore(int highscore) override;
    void NewCombo(int combo) override;
    void UsedDynamite(int current) override;
    void UsedUnique(int current) override;

    void ShowLeaderboard();
    void ShowAchievements() override;
    void ShowLeaderboards() override { ShowLeaderboard(); }
    // Manual sign-in: the platform's profile screen.
    void OnClickGameServicesAuthenticate();
    // Signs the local user in; logs the outcome and shows it on the diagnostic pop-up.
    void AuthenticateLocalUser();

    const IntSet& SentHighscores() const { return _sentHighscores; }
    const OrderedSet<std::string>& UnlockedAchievements() const { return _unlockedAchievements; }

    // "5k", "1M", "500": the threshold as the event names write it.
    static std::string ShortForm(int n);
    static constexpr const char* kPlatformName = "Local game services";

protected:
    void OnCreated() override;
    void OnFirstRun() override;
    void OnDestroyed() override;

private:
    void Unlock(std::string_view id);

    IntSet _sentHighscores;
    OrderedSet<std::string> _unlockedAchievements;
};
