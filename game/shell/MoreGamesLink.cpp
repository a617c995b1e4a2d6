/*
 * Turns buttons named "MoreGamesLink" into links to a store page. AttachMoreGamesLinks reads the
 * settings once and adds the component; each component then finds the button on its own object,
 * listens for clicks and reports only those whose store page opened.
 */
#include "game/shell/MoreGamesLink.h"

#include "engine/core/AppConfig.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/analytics/AnalyticsCatalogue.h"
#include "game/analytics/StoreLink.h"

void MoreGamesLink::OnCreated() {
    _toMarket = GetComponent<engine::Button>();
    // An object without a button leaves the link idle: no subscription is made.
    if (engine::Button* button = _toMarket.Get())
        _click = button->onClick.Subscribe([this] { OnClick(); });
}

void MoreGamesLink::OnClick() {
    if (StoreLink::Open(_appID)) AnalyticsCatalogue::MoreGamesLink(_eventName);
}

int AttachMoreGamesLinks(engine::World& world, const engine::AppConfig& config) {
    const std::string appId = config.Get(kMoreGamesAppIdKey).value_or(kMoreGamesDefaultAppId);
    const std::string eventName = config.Get(kMoreGamesEventKey).value_or(kMoreGamesDefaultEvent);
    int attached = 0;
    for (engine::Button* button : world.FindComponents<engine::Button>(true)) {
        engine::SceneObject& object = button->Owner();
        // Skipping objects that already have a link makes a second call harmless: it adds no
        // double handler and counts only new links.
        if (object.Name() != "MoreGamesLink" || object.GetComponent<MoreGamesLink>()) continue;
        object.AddComponent<MoreGamesLink>(appId, eventName);
        ++attached;
    }
    return attached;
}
