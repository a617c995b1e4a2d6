#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
class World;
}  // namespace engine

// One game of the main menu: its button loads the scene at `buildIndex`.
struct MainMenuGame {
    std::string label;
    std::string caption;  // one line under the label
    int buildIndex = 1;
    engine::Color color{1, 1, 1, 1};
    bool onlyIfInBuildList = false;  // shown only when the build list has that scene
};

// The games of the app: the merge game always, the bricks-breaker game once its scene is
// in the build list.
std::vector<MainMenuGame> DefaultMenuGames();

// The main-menu canvas: a title, one button per game, each calling GameLogic::LoadGame with
// its build index, and a quit button.
class MainMenu : public engine::Component {
public:
    // Raised by the menu's leaderboard and achievement buttons, which flank the quit
    // button only when somebody listens as the menu is built.
    static inline engine::Event<> LeaderboardsClickedEvent;
    static inline engine::Event<> AchievementsClickedEvent;

    // Creates the buttons for the games the build list can load.
    void Build(const std::vector<MainMenuGame>& games);
    // Build indices of the buttons shown, top to bottom.
    const std::vector<int>& ShownGames() const { return _shown; }
    engine::Button* ButtonFor(int buildIndex) const;
    engine::Button* QuitButton() const { return _quit; }
    engine::Button* LeaderboardsButton() const { return _leaderboards; }
    engine::Button* AchievementsButton() const { return _achievements; }
    // Asks whether to quit the app (the quit button and Escape on the menu).
    void AskToQuit();

private:
    void BuildServicesButtons(float y);

    std::vector<int> _shown;
    std::vector<engine::Button*> _buttons;
    engine::Button* _quit = nullptr;
    engine::Button* _leaderboards = nullptr;
    engine::Button* _achievements = nullptr;
    std::vector<engine::Subscription> _clicks;
};

// The main-menu canvas (created inactive, the boot shows it).
MainMenu& BuildMainMenu(engine::World& world, const std::vector<MainMenuGame>& games);
