#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/GameServicesTypes.h"
#include "game/gameservices/CloudSavesUI.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

// The game-services platform's own screens, drawn with the shell's widgets. Each opens on a
// canvas of its own above the game and the settings panel, holds game time while open,
// scrolls what does not fit, and closes with its button or with Escape.

// Canvas names, for finding an open screen.
inline constexpr const char* kLeaderboardsScreenName = "Leaderboards";
inline constexpr const char* kAchievementsScreenName = "Achievements";
inline constexpr const char* kSignInScreenName = "SignIn";
inline constexpr const char* kSavedGamesScreenName = "SavedGames";
inline constexpr const char* kNoticeScreenName = "ServicesNotice";
// Sort order: above the settings panel, below questions.
inline constexpr int kServicesScreenSortOrder = 70;

// One tab per leaderboard (rank, profile name, best score); the signed-in player's row is
// highlighted and scrolled into view.
engine::SceneObject& ShowLeaderboardsScreen(engine::World& world);
// Every achievement, locked or unlocked with its date, with the threshold it needs.
engine::SceneObject& ShowAchievementsScreen(engine::World& world);
// The profiles to sign in to, a new profile (named after the system user) and sign-out.
// `closed` runs when the screen has gone (after a sign-in, or closed).
engine::SceneObject& ShowSignInScreen(engine::World& world, std::function<void()> closed = {});

// The saved-game picker: `closed` gets the chosen saved game, an entry with an empty file
// name for the new-save entry, or none when the picker was closed.
using PickerClosed = std::function<void(std::optional<engine::SavedGameMetadata>)>;
using GameServicesPicker =
    std::function<void(std::string_view titleTerm, const CloudSavesUI&, PickerClosed)>;
void ShowSavedGamesPicker(std::string_view titleTerm, const CloudSavesUI& ui, PickerClosed closed);

// A message with an OK button.
engine::SceneObject& ShowServicesNotice(engine::World& world, const std::string& text);

// `text` cut to at most `maxChars` characters (UTF-8 aware), "..." marking a cut.
std::string ClipForDisplay(std::string_view text, size_t maxChars);
