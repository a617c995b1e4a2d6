/*
 * Builds the leaderboard, achievement, sign-in and saved-game screens and a message notice out of
 * UI objects. The four list screens share one path: BuildScreenFrame makes the frame, a state
 * component on its root keeps it, the platform is asked for data, and Show fills the list when the
 * answer comes. Answers that use the state hold a Ref and test it, since the screen may be closed
 * by then. Where a list can be loaded again, a request number lets only the newest answer through.
 * The notice has its own canvas and close action.
 */
#include "game/gameservices/GameServicesScreens.h"

#include <ctime>
#include <memory>

#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/Localization.h"
#include "engine/services/UtcTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/gameservices/GameServicesIDs.h"
#include "game/gameservices/internal/ScreenFrame.h"
#include "game/shell/BackHandler.h"
#include "game/shell/CanvasFit.h"
#include "game/shell/GamePause.h"
#include "game/shell/HudLayout.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/ShellWidgets.h"

namespace ui = engine::ui;
using namespace gameservices;

namespace {

constexpr float kRowHeight = 60;  // canvas units
constexpr float kRowGap = 6;
// Passed to ClipForDisplay, which adds its three dots on top of this number.
constexpr size_t kNameChars = 28;  // characters of a name shown before it is cut

engine::LocalGameServices& Platform() {
    return engine::LocalGameServices::Instance();
}

// Writes the moment in the device's time zone, as "2026-12-25" or, with the time, "2026-12-25
// 19:04:05". tm_year counts from 1900 and tm_mon from 0, so a year field of 126 becomes 2026.
std::string LocalDate(engine::ServicesClock::time_point moment, bool withTime) {
    const std::time_t t = engine::ServicesClock::to_time_t(moment);
    std::tm local{};
    localtime_r(&t, &local);
    std::string text = engine::ZeroPadded(local.tm_year + 1900, 4);
    text.append(1, '-').append(engine::ZeroPadded(local.tm_mon + 1, 2));
    text.append(1, '-').append(engine::ZeroPadded(local.tm_mday, 2));
    if (withTime) {
        text.append(1, ' ').append(engine::ZeroPadded(local.tm_hour, 2));
        text.append(1, ':').append(engine::ZeroPadded(local.tm_min, 2));
    }
    return text;
}

// Lines of at most `width` characters, broken at spaces (a longer word keeps its line).
std::string WrapWords(const std::string& text, size_t width) {
    std::string out, line;
    size_t start = 0;
    // The <= gives an empty text, or one that ends in a space, a last pass with an empty word.
    // After the last word `start` is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the space between line and word. With width 9, "one two" takes 7 and adding
        // "six" would make 11, so "six" begins a new line. The test for an empty line keeps an
        // overlong first word from putting a blank line above itself.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out.append(line).append(1, '\n');
            line.clear();
        }
        if (!line.empty()) line.append(1, ' ');
        line.append(word);
        start = end + 1;
    }
    // The last line is still in `line`, because only a break moves a line to `out`.
    return out.append(line);
}

// Puts `number` in place of the first "{0}" of the translated text: "Played {0} min" with "12"
// gives "Played 12 min". A translation without the placeholder comes back as it is, without the
// number.
std::string WithNumber(std::string_view term, const std::string& number) {
    std::string text = engine::Tr(term);
    const size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, number);
    return text;
}

// A label that never draws outside its own box.
engine::Text& ClippedText(engine::Transform& parent, const engine::RectLayout& layout,
                          const std::string& text, float size, engine::Color color,
                          engine::TextAlignment alignment) {
    // The box is fully transparent and there to carry the mask. It is no raycast target, so it
    // does not take the pointer from the row or cell it lies on.
    auto& box = ui::CreateImage(
        parent, {.name = "Clip", .layout = layout, .color = {0, 0, 0, 0}, .raycastTarget = false});
    box.Owner().AddComponent<engine::RectMask>();
    return ui::CreateText(box.Owner().GetTransform(), {.name = "Text",
                                                       .layout = ui::Stretch(),
                                                       .text = text,
                                                       .fontSize = size,
                                                       .color = color,
                                                       .alignment = alignment});
}

// Empties a screen's list before it is filled again. Only the children go; the content object
// itself stays, since the frame keeps pointing to it.
void ClearContent(engine::World& world, engine::Transform& content) {
    const auto children = content.Children();
    for (engine::Transform* child : children) world.Destroy(child->Owner());
}

// A tall button with a caption in a screen's list, `top` units below the list's top; the
// list scrolls it into view when it gets the keyboard.
struct ListEntryDef {
    std::string name;
    float top = 0, width = kListWidth;
    float fontSize = 30;
    std::string label, caption;
    engine::Color color;
};
engine::Button& ListEntry(ScreenFrame& frame, const ListEntryDef& def) {
    // The callers move on by 84 + 10 for the next entry, and the Delete button beside a saved game
    // is 84 high as well, so these numbers have to change together.
    constexpr float kHeight = 84;
    engine::Button& b =
        CreateShellButton(*frame.content, {.name = def.name,
                                           .layout = ContentRect(0, def.top, def.width, kHeight),
                                           .color = def.color,
                                           .label = def.label,
                                           .fontSize = def.fontSize,
                                           .caption = def.caption,
                                           .captionSize = 24});
    // Takes the entry's top and bottom edge: the second entry of a list, at 94, is tracked from 94
    // to 178.
    frame.scroll->Track(b.Owner(), def.top, def.top + kHeight);
    return b;
}

// The header line of the leaderboard and achievement screens: who is signed in, and the
// button to the sign-in screen.
void ProfileLine(engine::World& world, ScreenFrame& frame, std::function<void()> changed) {
    // Empty while nobody is signed in; that one test picks both the text on the left and the
    // caption of the button.
    const auto profile = Platform().CurrentProfile();
    const std::string who = profile ? engine::Tr("GameServices.SignedInAs") + " " +
                                          ClipForDisplay(profile->name, kNameChars)
                                    : engine::Tr("GameServices.NotSignedIn");
    ClippedText(*frame.card, ui::Pinned({0, 1}, {kListWidth - 220, 56}, {kCardPadding, -96}), who,
                kRowFont, ShellStyle::kTextMuted, engine::TextAlignment::MiddleLeft);
    engine::Button& button = CreateShellButton(
        *frame.card, {.name = "Profile",
                      .layout = ui::Pinned({1, 1}, {200, 56}, {-kCardPadding, -96}),
                      .color = ShellStyle::kAccentSoft,
                      .label = engine::Tr(profile ? "GameServices.Profile" : "GameServices.SignIn"),
                      .fontSize = 26});
    engine::World* w = &world;
    // `changed` becomes the sign-in screen's close action. The leaderboard and achievement screens
    // use it to build themselves anew, which also renews this line.
    OnClick(*frame.root, button, [w, changed] { ShowSignInScreen(*w, changed); });
}

// ---- Leaderboards ---------------------------------------------------------------------

class LeaderboardsState : public engine::Component {
public:
    ScreenFrame frame;
    std::vector<engine::Button*> tabs;
    // Index into both `tabs` and LEADERBOARDS.
    int tab = 0;
    // Number of the newest load; an answer with a lower number is out of date.
    int request = 0;

    // Switches to one leaderboard: colours the tabs, empties the list, shows the loading text and
    // asks for the scores. `index` has to be a valid position in LEADERBOARDS, as it is used
    // unchecked.
    void Select(int index) {
        tab = index;
        for (size_t i = 0; i < tabs.size(); ++i)
            if (auto* image = tabs[i]->Owner().GetComponent<engine::Image>())
                image->SetColor(static_cast<int>(i) == tab ? ShellStyle::kAccentAlt
                                                           : ShellStyle::kTrack);
        ClearContent(GetWorld(), *frame.content);
        frame.scroll->SetContentHeight(0);
        frame.status->SetText(engine::Tr("GameServices.Loading"));
        frame.status->Owner().SetActive(true);
        // Two quick clicks leave two answers on their way. If the first asked as 1 and the second
        // as 2, answer 1 no longer equals `request` and is dropped, so its rows cannot land under
        // the wrong tab.
        const int asked = ++request;
        const engine::Ref<LeaderboardsState> self(this);
        Platform().LoadScores(GameServicesIDs::LEADERBOARDS[tab],
                              [self, asked](engine::GameServicesStatus status,
                                            std::vector<engine::LeaderboardRow> rows) {
                                  if (self && self->request == asked) self->Show(status, rows);
                              });
    }

    void Show(engine::GameServicesStatus status, const std::vector<engine::LeaderboardRow>& rows) {
        // A failure and an empty leaderboard look the same to the player. The status label is
        // still visible from Select, so changing its text is enough.
        if (status != engine::GameServicesStatus::Success || rows.empty()) {
            frame.status->SetText(engine::Tr("GameServices.NoScores"));
            return;
        }
        frame.status->Owner().SetActive(false);
        // Without a signed-in profile no row counts as the player's own. Rows are matched by
        // profile id, not by name.
        const auto me = Platform().CurrentProfile();
        engine::Transform& content = *frame.content;
        // -1 means that no own row was found. 0 cannot serve for that, because it is the place of
        // a player in the first row.
        float top = 0, myTop = -1;
        for (const engine::LeaderboardRow& row : rows) {
            const bool mine = me && me->id == row.profileId;
            auto& back = ui::CreateImage(
                content,
                {.name = mine ? "Row Mine" : "Row",
                 .layout = ContentRect(0, top, kListWidth, kRowHeight),
                 .color = mine ? engine::Color{ShellStyle::kAccent.r, ShellStyle::kAccent.g,
                                               ShellStyle::kAccent.b, 0.45f}
                               : engine::Color{1, 1, 1, 0.05f}});
            engine::Transform& r = back.Owner().GetTransform();
            ui::CreateText(r, {.name = "Rank",
                               .layout = ui::Pinned({0, 0.5f}, {80, kRowHeight}, {8, 0}),
                               .text = engine::FormatInt(row.rank),
                               .fontSize = kRowFont,
                               .color = ShellStyle::kTextMuted,
                               .alignment = engine::TextAlignment::MiddleLeft});
            // Begins at 88, where the rank column ends (8 + 80).
            ClippedText(r, ui::Pinned({0, 0.5f}, {kListWidth - 88 - 200, kRowHeight}, {88, 0}),
                        ClipForDisplay(row.profileName, kNameChars), kRowFont,
                        ShellStyle::kTextLight, engine::TextAlignment::MiddleLeft);
            ui::CreateText(r, {.name = "Score",
                               .layout = ui::Pinned({1, 0.5f}, {190, kRowHeight}, {-12, 0}),
                               .text = engine::FormatGrouped(row.score),
                               .fontSize = kRowFont,
                               .color = ShellStyle::kTextLight,
                               .alignment = engine::TextAlignment::MiddleRight});
            if (mine) myTop = top;
            // Each row takes 66 units with its gap, so the third row starts at 132 and three rows
            // make the list 198 high.
            top += kRowHeight + kRowGap;
        }
        // By the time Center runs the list has its full height again, no longer the 0 that Select
        // gave it.
        frame.scroll->SetContentHeight(top);
        // The player's own row stays in view.
        if (myTop >= 0) frame.scroll->Center(myTop, myTop + kRowHeight);
    }
};

// ---- Achievements ---------------------------------------------------------------------

struct AchievementKind {
    const char* term;
    const GameServicesIDs::Threshold* table;
    // The table pointer does not know the length of its array, so the length travels with it;
    // std::size supplies it below.
    size_t count;
};

// The achievement screen lists the kinds in this order. A further table needs only an entry here
// to be shown, together with a translation for its term.
constexpr AchievementKind kKinds[] = {
    {"GameServices.Achievement.HighScore", GameServicesIDs::ACHIEVEMENTS_HIGHSCORE_ID,
     std::size(GameServicesIDs::ACHIEVEMENTS_HIGHSCORE_ID)},
    {"GameServices.Achievement.Bomber", GameServicesIDs::ACHIEVEMENTS_BOMBER_ID,
     std::size(GameServicesIDs::ACHIEVEMENTS_BOMBER_ID)},
    {"GameServices.Achievement.Unique", GameServicesIDs::ACHIEVEMENTS_UNIQUE_ID,
     std::size(GameServicesIDs::ACHIEVEMENTS_UNIQUE_ID)},
};

// Fills the achievement grid. It needs no request number: the screen asks for the list once, and a
// change of profile closes it and opens a new one.
class AchievementsState : public engine::Component {
public:
    ScreenFrame frame;

    // Draws a cell for every entry of the tables in kKinds, not for what the platform returned;
    // `states` only decides which cells look unlocked. An empty `states` therefore gives a full
    // grid of locked cells.
    void Show(const std::vector<engine::AchievementState>& states) {
        frame.status->Owner().SetActive(false);
        constexpr int kColumns = 3;
        constexpr float kGap = 8;
        // Three columns have two gaps between them, so the cells and gaps fill the list's width
        // exactly.
        constexpr float kCellWidth = (kListWidth - kGap * (kColumns - 1)) / kColumns;
        constexpr float kCellHeight = 168;
        int i = 0;
        for (const AchievementKind& kind : kKinds)
            for (size_t k = 0; k < kind.count; ++k, ++i) {
                const auto& [threshold, id] = kind.table[k];
                // Stays null if the platform has no entry for this id, and the cell then shows as
                // locked.
                const engine::AchievementState* state = nullptr;
                for (const auto& s : states)
                    if (s.id == id) state = &s;
                const bool unlocked = state && state->unlocked;
                // `i` runs on across the kinds while `k` starts again at 0, so the grid has no
                // break between kinds. The first bomber cell follows eleven high-score cells: i =
                // 11 gives column 2 and row 3, with y = 3 * 176 = 528.
                const float x = static_cast<float>(i % kColumns) * (kCellWidth + kGap);
                const float y = static_cast<float>(i / kColumns) * (kCellHeight + kGap);
                auto& cell = ui::CreateImage(
                    *frame.content,
                    {.name = std::string(unlocked ? "Unlocked " : "Locked ") + id,
                     .layout = ContentRect(x, y, kCellWidth, kCellHeight),
                     .color = unlocked ? engine::Color{ShellStyle::kAccentAlt.r,
                                                       ShellStyle::kAccentAlt.g,
                                                       ShellStyle::kAccentAlt.b, 0.55f}
                                       : engine::Color{1, 1, 1, 0.06f}});
                engine::Transform& c = cell.Owner().GetTransform();
                ClippedText(c, ui::Pinned({0.5f, 1}, {kCellWidth - 12, 40}, {0, -10}),
                            engine::Tr(kind.term), 24, ShellStyle::kTextMuted,
                            engine::TextAlignment::MiddleCenter);
                ui::CreateText(
                    c, {.name = "Threshold",
                        .layout = ui::Pinned({0.5f, 0.5f}, {kCellWidth - 12, 56}, {0, 6}),
                        .text = engine::FormatGrouped(threshold),
                        .fontSize = 38,
                        .color = unlocked ? ShellStyle::kTextLight : ShellStyle::kTextMuted});
                // `unlocked` holds the moment of the unlock and is empty before it, so it is read
                // only in the unlocked case.
                const std::string when = unlocked ? LocalDate(*state->unlocked, false)
                                                  : engine::Tr("GameServices.Locked");
                ClippedText(c, ui::Pinned({0.5f, 0}, {kCellWidth - 12, 40}, {0, 10}), when, 24,
                            unlocked ? ShellStyle::kTextLight : ShellStyle::kTextMuted,
                            engine::TextAlignment::MiddleCenter);
            }
        // Rounds up, so a row that is only partly filled counts in full: 25 cells give 27 / 3 = 9
        // rows and a height of 9 * 176 = 1584.
        const int rows = (i + kColumns - 1) / kColumns;
        frame.scroll->SetContentHeight(static_cast<float>(rows) * (kCellHeight + kGap));
    }
};

// ---- Sign-in --------------------------------------------------------------------------

std::string NewProfileName(const std::vector<engine::GameProfile>& profiles) {
    // The name of the system's user is the starting point, and it is used unchanged if no profile
    // has it yet.
    const std::string base = engine::LocalGameServices::SystemUserName();
    auto taken = [&](const std::string& name) {
        for (const auto& p : profiles)
            if (p.name == name) return true;
        return false;
    };
    std::string name = base;
    // Counts up from 2 until the name is free: with "Player" and "Player 2" taken, the result is
    // "Player 3". The loop ends because the list of taken names is finite.
    for (int n = 2; taken(name); ++n) name = base + " " + engine::FormatInt(n);
    return name;
}

// Offers a new profile, the existing ones and, for a signed-in player, signing out. Choosing a
// profile closes the screen once the platform has answered, which hands control to the close
// action given to ShowSignInScreen. Signing out keeps the screen open and loads the list again.
class SignInState : public engine::Component {
public:
    ScreenFrame frame;
    int request = 0;

    void Load() {
        ClearContent(GetWorld(), *frame.content);
        frame.status->Owner().SetActive(true);
        // Signing out calls Load a second time, so an answer to the first one may still be on its
        // way; the number sorts it out.
        const int asked = ++request;
        const engine::Ref<SignInState> self(this);
        Platform().LoadProfiles([self, asked](std::vector<engine::GameProfile> profiles) {
            if (self && self->request == asked) self->Show(profiles);
        });
    }

    engine::Button& Entry(const std::string& name, float top, const std::string& label,
                          const std::string& caption, engine::Color color) {
        return ListEntry(frame, {.name = name,
                                 .top = top,
                                 .width = kListWidth,
                                 .fontSize = 30,
                                 .label = label,
                                 .caption = caption,
                                 .color = color});
    }

    // Lays the entries out from the top: new profile, existing profiles, sign out. `top` is the
    // place of the next entry, and at the end the height of the list.
    void Show(const std::vector<engine::GameProfile>& profiles) {
        frame.status->Owner().SetActive(false);
        const auto me = Platform().CurrentProfile();
        const engine::Ref<SignInState> self(this);
        float top = 0;
        engine::Button& add =
            Entry("New Profile", top, engine::Tr("GameServices.NewProfile"),
                  ClipForDisplay(NewProfileName(profiles), kNameChars), ShellStyle::kAccent);
        // The full name goes to the platform; only the caption above is cut to kNameChars.
        const std::string newName = NewProfileName(profiles);
        OnClick(*frame.root, add, [self, newName] {
            // The screen closes whatever the result. The answer may find it closed already, hence
            // the test of `self`.
            Platform().SignInNew(newName, [self](bool) {
                if (self) CloseScreen(self->Owner());
            });
        });
        top += 84 + 10;
        for (const engine::GameProfile& p : profiles) {
            // Marks the profile in use; the other entries show when they last signed in instead.
            const bool current = me && me->id == p.id;
            engine::Button& b = Entry(
                current ? "Profile Current" : "Profile", top, ClipForDisplay(p.name, kNameChars),
                current ? engine::Tr("GameServices.Current") : LocalDate(p.lastSignIn, true),
                current ? ShellStyle::kAccentAlt : ShellStyle::kTrack);
            // Copied, because the click comes long after the `profiles` list of this call is gone.
            const int64_t id = p.id;
            OnClick(*frame.root, b, [self, id] {
                Platform().SignIn(id, [self](bool) {
                    if (self) CloseScreen(self->Owner());
                });
            });
            top += 84 + 10;
        }
        // With nobody signed in there is nothing to sign out of, and the entry is left out.
        if (me) {
            engine::Button& out = Entry("Sign Out", top, engine::Tr("GameServices.SignOut"), "",
                                        ShellStyle::kAccentSoft);
            OnClick(*frame.root, out, [self] {
                Platform().SignOut();
                // After signing out the list has to be built anew, without a current profile and
                // without this entry.
                if (self) self->Load();
            });
            top += 84 + 10;
        }
        frame.scroll->SetContentHeight(top);
    }
};

// ---- Saved games ----------------------------------------------------------------------

class SavedGamesState : public engine::Component {
public:
    ScreenFrame frame;
    CloudSavesUI settings;
    // Shared with the close action made in ShowSavedGamesPicker: Pick writes it and the close
    // action reads it. It stays empty until a pick, which is how closing without a choice is
    // reported.
    std::shared_ptr<std::optional<engine::SavedGameMetadata>> chosen;
    int request = 0;

    void Pick(engine::SavedGameMetadata game) {
        *chosen = std::move(game);
        // Has to follow the assignment, because the close action reads `chosen`.
        CloseScreen(Owner());
    }

    engine::Button& Entry(const std::string& name, float top, float width, const std::string& label,
                          const std::string& caption, engine::Color color) {
        return ListEntry(frame, {.name = name,
                                 .top = top,
                                 .width = width,
                                 .fontSize = 28,
                                 .label = label,
                                 .caption = caption,
                                 .color = color});
    }

    // Runs when the screen opens and again after a delete. Until the answer comes, the list is
    // empty and the status label is visible.
    void Load() {
        ClearContent(GetWorld(), *frame.content);
        frame.status->Owner().SetActive(true);
        const int asked = ++request;
        const engine::Ref<SavedGamesState> self(this);
        Platform().FetchSavedGames([self, asked](engine::GameServicesStatus status,
                                                 std::vector<engine::SavedGameMetadata> games) {
            if (self && self->request == asked) self->Show(status, games);
        });
    }

    // Lists the new-save entry, if allowed, and then the saved games. A failed fetch is shown like
    // an empty list, so a new save can still be chosen.
    void Show(engine::GameServicesStatus status,
              const std::vector<engine::SavedGameMetadata>& games) {
        const engine::Ref<SavedGamesState> self(this);
        float top = 0;
        if (settings.AllowCreate) {
            engine::Button& add =
                Entry("New Save", top, kListWidth, engine::Tr("GameServices.NewSave"), "",
                      ShellStyle::kAccent);
            OnClick(*frame.root, add, [self] {
                // The metadata has no file name, which is what GameServicesManager::ShowSavesUI
                // recognises as the wish for a new save.
                if (self) self->Pick(engine::SavedGameMetadata{.isOpen = false});
            });
            top += 84 + 10;
        }
        size_t shown = 0;
        if (status == engine::GameServicesStatus::Success)
            for (const engine::SavedGameMetadata& game : games) {
                // Compares before counting: with MaxDisplayCount 3, the first three games see 0, 1
                // and 2 and are drawn, and the fourth sees 3 and ends the loop.
                if (shown++ >= settings.MaxDisplayCount) break;
                // The 190 units make room for the Delete button, 180 wide after a gap of 10.
                const float width = settings.AllowDelete ? kListWidth - 190 : kListWidth;
                // Milliseconds to whole minutes, rounded down: 150000 ms show as 2.
                const long minutes = static_cast<long>(game.totalPlayedTime.count() / 60000);
                const std::string caption =
                    WithNumber("GameServices.PlayedMinutes", engine::FormatInt(minutes)) + "  " +
                    WithNumber("GameServices.Bytes", engine::FormatGrouped(game.bytes)) + "  " +
                    LocalDate(game.lastModified, true);
                // The description serves as the label; a saved game without one shows its file
                // name.
                engine::Button& b = Entry(
                    "Saved Game", top, width,
                    ClipForDisplay(game.description.empty() ? game.fileName : game.description, 40),
                    ClipForDisplay(caption, 44), ShellStyle::kTrack);
                // Captures its own copy of the metadata, since the list it comes from ends with
                // this call.
                OnClick(*frame.root, b, [self, game] {
                    if (self) self->Pick(game);
                });
                if (settings.AllowDelete) {
                    engine::Button& del = CreateShellButton(
                        *frame.content, {.name = "Delete",
                                         .layout = ContentRect(width + 10, top, 180, 84),
                                         .color = ShellStyle::kAccentSoft,
                                         .label = engine::Tr("GameServices.Delete"),
                                         .fontSize = 26});
                    const std::string fileName = game.fileName;
                    OnClick(*frame.root, del, [self, fileName] {
                        // The list is loaded again whatever the status of the delete, so it shows
                        // what the platform holds afterwards.
                        Platform().DeleteSavedGame(fileName, [self](engine::GameServicesStatus) {
                            if (self) self->Load();
                        });
                    });
                }
                top += 84 + 10;
            }
        frame.status->SetText(engine::Tr("GameServices.NoSavedGames"));
        // The label that covered the loading time now serves as the message for an empty list, and
        // is hidden as soon as there is an entry.
        frame.status->Owner().SetActive(shown == 0);
        if (shown == 0) {
            // Puts the message 24 units below the new-save entry: after one entry `top` is 94 and
            // the label goes to -118. The 120 added next reserve list height for it.
            frame.status->Rect().SetAnchoredPosition({0, -(top + 24)});
            top += 120;
        }
        frame.scroll->SetContentHeight(top);
    }
};

}  // namespace

// Steps through UTF-8 text character by character, so that valid text is not cut inside a
// multi-byte character. The limit is tested only when another character follows: with 3, "abc"
// comes back whole and "abcd" becomes "abc...".
std::string ClipForDisplay(std::string_view text, size_t maxChars) {
    size_t chars = 0, i = 0;
    while (i < text.size()) {
        if (chars == maxChars) return std::string(text.substr(0, i)) + "...";
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte tell the length: 110 means two bytes, 1110 three, 11110
        // four. For 0xC3, a shift by 5 gives 6, so two bytes. A byte that cannot begin a character
        // counts as one, so the loop still moves forward.
        size_t len = lead < 0x80         ? 1
                     : lead >> 5 == 0x6  ? 2
                     : lead >> 4 == 0xe  ? 3
                     : lead >> 3 == 0x1e ? 4
                                         : 1;
        // If the text ends in the middle of a character, the step is shortened so that `i` stops
        // at the end of the text.
        if (i + len > text.size()) len = text.size() - i;
        i += len;
        ++chars;
    }
    return std::string(text);
}

// Builds the header line and the four tabs and then loads the first leaderboard. The caller gets
// the screen's root back before the scores arrive.
engine::SceneObject& ShowLeaderboardsScreen(engine::World& world) {
    ScreenFrame frame = BuildScreenFrame(world, {.name = kLeaderboardsScreenName,
                                                 .title = engine::Tr("GameServices.Leaderboards"),
                                                 .listTop = 236});
    auto* state = frame.root->AddComponent<LeaderboardsState>();
    state->frame = frame;
    const engine::Ref<LeaderboardsState> self(state);
    engine::World* w = &world;
    ProfileLine(world, state->frame, [w, self] {
        // The header and the player's row follow the new profile.
        if (!self) return;
        // Read before CloseScreen, because the state belongs to the screen that goes away.
        const int tab = self->tab;
        CloseScreen(self->Owner());
        engine::SceneObject& again = ShowLeaderboardsScreen(*w);
        // The new screen has already asked for tab 0 by itself. This second Select raises its
        // request number, so the answer for tab 0 is dropped and the player stays on the same tab.
        if (auto* s = again.GetComponent<LeaderboardsState>()) s->Select(tab);
    });
    // Same order as LEADERBOARDS, since one index selects both the caption here and the
    // leaderboard in Select.
    const char* terms[] = {"GameServices.Board.Score", "GameServices.Board.Combo",
                           "GameServices.Board.Dynamite", "GameServices.Board.Wildcards"};
    constexpr float kTabGap = 8;
    // Four tabs have three gaps between them and together fill the list's width.
    constexpr float kTabWidth = (kListWidth - 3 * kTabGap) / 4;
    for (int i = 0; i < 4; ++i) {
        engine::Button& tab = CreateShellButton(
            *frame.card, {.name = "Tab " + engine::FormatInt(i),
                          .layout = ui::Pinned(
                              {0, 1}, {kTabWidth, 56},
                              {kCardPadding + static_cast<float>(i) * (kTabWidth + kTabGap), -166}),
                          .color = ShellStyle::kTrack,
                          .label = engine::Tr(terms[i]),
                          .fontSize = 24});
        state->tabs.push_back(&tab);
        OnClick(*frame.root, tab, [self, i] {
            if (self) self->Select(i);
        });
    }
    // Comes after the loop, because Select colours the buttons it finds in `tabs`.
    state->Select(0);
    return *frame.root;
}

// Shows the frame at once; the grid follows when the platform answers.
engine::SceneObject& ShowAchievementsScreen(engine::World& world) {
    ScreenFrame frame = BuildScreenFrame(world, {.name = kAchievementsScreenName,
                                                 .title = engine::Tr("GameServices.Achievements"),
                                                 .listTop = 166});
    auto* state = frame.root->AddComponent<AchievementsState>();
    state->frame = frame;
    const engine::Ref<AchievementsState> self(state);
    engine::World* w = &world;
    ProfileLine(world, state->frame, [w, self] {
        if (!self) return;
        // Closing and opening again renews both the header line and the unlocks for the new
        // profile.
        CloseScreen(self->Owner());
        ShowAchievementsScreen(*w);
    });
    Platform().LoadAchievements(
        [self](engine::GameServicesStatus status, std::vector<engine::AchievementState> states) {
            if (!self) return;
            // Signed out: every achievement shows locked.
            if (status != engine::GameServicesStatus::Success) states.clear();
            self->Show(states);
        });
    return *frame.root;
}

// `closed` is handed to the frame as its close action; through it the screen underneath learns
// that the profile may have changed.
engine::SceneObject& ShowSignInScreen(engine::World& world, std::function<void()> closed) {
    ScreenFrame frame = BuildScreenFrame(world, {.name = kSignInScreenName,
                                                 .title = engine::Tr("GameServices.SignInTitle"),
                                                 .listTop = 150,
                                                 .onClose = std::move(closed)});
    ui::CreateText(*frame.card, {.name = "Hint",
                                 .layout = ui::Pinned({0.5f, 1}, {kListWidth, 48}, {0, -94}),
                                 .text = engine::Tr("GameServices.ChooseProfile"),
                                 .fontSize = kRowFont,
                                 .color = ShellStyle::kTextMuted});
    auto* state = frame.root->AddComponent<SignInState>();
    state->frame = frame;
    state->Load();
    return *frame.root;
}

void ShowSavedGamesPicker(std::string_view titleTerm, const CloudSavesUI& settings,
                          PickerClosed closed) {
    engine::World* world = engine::World::Current();
    if (!world) {
        // Without a world no screen can be shown. The answer "nothing chosen" is still given, so
        // that a caller waiting for the picker to close, such as ShowSavesUI with its opened flag,
        // can carry on.
        if (closed) closed(std::nullopt);
        return;
    }
    // The close action is made before the state component exists, so both share this object
    // instead of one pointing into the other.
    auto chosen = std::make_shared<std::optional<engine::SavedGameMetadata>>();
    ScreenFrame frame = BuildScreenFrame(*world, {.name = kSavedGamesScreenName,
                                                  .title = engine::Tr(titleTerm),
                                                  .listTop = 110,
                                                  .onClose = [chosen, closed = std::move(closed)] {
                                                      if (closed) closed(*chosen);
                                                  }});
    auto* state = frame.root->AddComponent<SavedGamesState>();
    state->frame = frame;
    state->settings = settings;
    state->chosen = chosen;
    state->Load();
}

// Shows a message over the screen with an OK button. OK and the back action run the same `close`;
// the caller gets the root object.
engine::SceneObject& ShowServicesNotice(engine::World& world, const std::string& text) {
    engine::Canvas& canvas =
        CreateShellCanvas(world, kNoticeScreenName, kServicesScreenSortOrder + 1);
    engine::SceneObject& root = canvas.Owner();
    auto& dim =
        ui::CreateImage(root.GetTransform(), {.name = "Dim",
                                              .layout = ui::Stretch({0, HudLayout::kBannerHeight}),
                                              .color = ShellStyle::kDim});
    engine::Transform& card = CreateShellCard(dim.Owner().GetTransform(), ui::Centered({600, 300}))
                                  .Owner()
                                  .GetTransform();
    ui::CreateText(card, {.name = "Message",
                          .layout = ui::Pinned({0.5f, 1}, {560, 170}, {0, -24}),
                          .text = WrapWords(text, 32),
                          .fontSize = 28,
                          .color = ShellStyle::kTextLight});
    engine::Button& ok =
        CreateShellButton(card, {.name = "OK",
                                 .layout = ui::Pinned({0.5f, 0}, {200, 68}, {0, 20}),
                                 .color = ShellStyle::kAccent,
                                 .label = engine::Tr("GameServices.Ok"),
                                 .fontSize = 32});
    // A Ref rather than a plain pointer, because `close` can be called from two places; once the
    // root is gone, a further call does nothing.
    const engine::Ref<engine::SceneObject> rootRef(&root);
    auto close = [rootRef] {
        if (engine::SceneObject* r = rootRef.Get()) {
            // Hidden first, so that the notice is out of sight even if Destroy takes effect later.
            r->SetActive(false);
            r->GetWorld().Destroy(*r);
        }
    };
    // Keeps the click subscription as a component of the root, so it lasts as long as the notice
    // and ends with it.
    struct Clicks : engine::Component {
        engine::Subscription click;
    };
    root.AddComponent<Clicks>()->click = ok.onClick.Subscribe(close);
    // Placed on the notice's own object, so the hold on the game has the same lifetime as the
    // notice.
    dim.Owner().AddComponent<GamePauseHold>();
    dim.Owner().AddComponent<BackHandler>(BackHandler::Kind::Panel, close);
    // Selects OK so that the notice can be answered from the keyboard; without an event system
    // this step is skipped.
    if (engine::EventSystem* events = engine::EventSystem::Current())
        events->SetSelected(&ok.Owner());
    return root;
}
