/*
 * Sets up the game services in one call: the manager is initialized first, then one object
 * receives the components that work with it. The link component subscribes to the main menu's
 * click events and passes each click to the handler current at that moment, so menu and handler
 * hold no pointers to each other.
 */
#include "game/gameservices/GameServicesSetup.h"

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/gameservices/CloudProgress.h"
#include "game/gameservices/GameServicesHandler.h"
#include "game/gameservices/GameServicesManager.h"
#include "game/gameservices/GameServicesUI.h"
#include "game/shell/MainMenu.h"

namespace {

// Most saved games the restore picker lists.
constexpr uint32_t kPickerEntries = 10;

// The main menu's game-services buttons open the handler's screens.
class MenuServicesLinks : public engine::Component {
protected:
    void OnCreated() override {
        // The handler is looked up at click time, not captured, so a click while no handler exists
        // does nothing.
        _subscriptions.push_back(MainMenu::LeaderboardsClickedEvent.Subscribe([] {
            if (GameServicesHandler* h = GameServicesHandler::Instance()) h->ShowLeaderboard();
        }));
        _subscriptions.push_back(MainMenu::AchievementsClickedEvent.Subscribe([] {
            if (GameServicesHandler* h = GameServicesHandler::Instance()) h->ShowAchievements();
        }));
    }

private:
    // Keeps the subscriptions together with the component that made them.
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace

engine::SceneObject& BuildGameServices(engine::World& world) {
    GameServicesManager::Initialize(false, CloudSavesUI(kPickerEntries, true, false));
    engine::SceneObject& object = world.CreateObject("GameServices");
    object.AddComponent<GameServicesHandler>();
    object.AddComponent<GameServicesUI>();
    object.AddComponent<CloudProgress>();
    object.AddComponent<MenuServicesLinks>();
    return object;
}
