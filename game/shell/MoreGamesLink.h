#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class AppConfig;
class Button;
class World;
}  // namespace engine

// Settings keys of the link (settings.json in the data folder) and their defaults.
inline constexpr std::string_view kMoreGamesAppIdKey = "more_games_app_id";
inline constexpr std::string_view kMoreGamesEventKey = "more_games_event_name";
inline constexpr const char* kMoreGamesDefaultAppId = "com.zentak.more";
inline constexpr const char* kMoreGamesDefaultEvent = "settings";

// A button that opens another app's page in the store app, then reports
// "more_games_link_<event name>" (only when the address was handed over). It sits on the
// button's object and hears its clicks for as long as it exists, so the row that shows
// the button while somebody listens shows it.
class MoreGamesLink : public engine::Component {
public:
    MoreGamesLink(std::string appId, std::string eventName)
        : _appID(std::move(appId)), _eventName(std::move(eventName)) {}

    const std::string& AppId() const { return _appID; }
    const std::string& EventName() const { return _eventName; }
    void OnClick();

protected:
    void OnCreated() override;

private:
    std::string _appID;
    std::string _eventName;
    engine::Ref<engine::Button> _toMarket;
    engine::Subscription _click;
};

// Puts a link, with the app id and event name of `config` (else the defaults), on every
// button named "MoreGamesLink" in `world` (the settings panel's row). Returns how many.
int AttachMoreGamesLinks(engine::World& world, const engine::AppConfig& config);
