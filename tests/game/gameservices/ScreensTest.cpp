/*
 * Drives the leaderboards, achievements and sign-in screens by ticking a world, without a window.
 * A test first puts profiles, scores or progress into the local game services, then opens a
 * screen, lets a few frames pass and reads the labels or clicks buttons. Buttons, rows and tabs
 * are looked up by object name, so renaming an object in a screen breaks these tests even when the
 * player would see no change. The clipping of long names is checked on its own, as a table of
 * cases.
 */
#include "game/gameservices/GameServicesScreens.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/gameservices/GameServicesIDs.h"
#include "game/gameservices/internal/ScreenFrame.h"
#include "game/shell/BackHandler.h"
#include "game/shell/GamePause.h"
#include "tests/game/gameservices/ServicesFixture.h"

namespace {

using servicestest::ServicesTest;

TEST(ClipForDisplay, CutsWholeCharactersAndMarksTheCut) {
    struct Case {
        std::string text;
        // The limit counts characters, not bytes, and leaves out the dots: "eleven char" has 11
        // characters, so a limit of 10 keeps 10 and gives a text 13 long. The six letters of
        // "Jürgen" take seven bytes and still fit a limit of 6.
        size_t max;
        std::string shown;
    };
    const Case cases[] = {
        // text                      max  shown
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {"eleven char", 10, "eleven cha..."},
        {"Jürgen Größe", 6, "Jürgen..."},  // two-byte letters are never split
        {"\xF0\x9F\x99\x82\xF0\x9F\x99\x82", 1, "\xF0\x9F\x99\x82..."},
        {std::string(10000, 'n'), 28, std::string(28, 'n') + "..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipForDisplay(c.text, c.max), c.shown) << c.text.substr(0, 20);
}

class Screens : public ServicesTest {
protected:
    // Skips inactive objects, so a null result means the button is gone or hidden.
    engine::Button* Find(const std::string& name) {
        for (engine::Button* b : world.FindComponents<engine::Button>())
            if (b->Owner().Name() == name && b->Owner().ActiveInHierarchy()) return b;
        return nullptr;
    }
    // An object that does not exist gives an empty list, the same as one without labels.
    std::vector<std::string> TextsUnder(const char* name) {
        std::vector<std::string> out;
        if (engine::SceneObject* o = world.Find(name))
            for (engine::Text* t : o->GetComponentsInChildren<engine::Text>())
                out.push_back(t->GetText());
        return out;
    }
    static bool Holds(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST_F(Screens, LeaderboardsShowEachBoardWithThePlayersRowAndCutLongNames) {
    SignIn();
    const int64_t me = Platform().CurrentProfile()->id;
    auto& db = Platform().Database();
    // The name is far longer than a row can show; the screen has to cut it to 28 characters and
    // the dots.
    const auto other = db.CreateProfile(std::string(10000, 'n'), Platform().Now());
    db.AddScore(other->id, GameServicesIDs::TOP_HIGHSCORES_ID, 9000, Platform().Now());
    db.AddScore(me, GameServicesIDs::TOP_HIGHSCORES_ID, 12345, Platform().Now());
    db.AddScore(me, GameServicesIDs::TOP_COMBO_ID, 17, Platform().Now());

    ShowLeaderboardsScreen(world);
    EXPECT_TRUE(GamePause::IsPaused());
    Frames(2);
    EXPECT_TRUE(Holds(TextsUnder("Row Mine"), "12,345"));
    const auto all = TextsUnder(kLeaderboardsScreenName);
    EXPECT_TRUE(Holds(all, "9,000"));
    EXPECT_TRUE(Holds(all, std::string(28, 'n') + "..."));
    for (const std::string& t : all) EXPECT_LT(t.size(), 200u);

    // The second tab holds the combo board, so the player's row changes from 12,345 to 17 and the
    // other player's 9,000 must leave the screen.
    Find("Tab 1")->Click();
    Frames(2);
    EXPECT_TRUE(Holds(TextsUnder("Row Mine"), "17"));
    EXPECT_FALSE(Holds(TextsUnder(kLeaderboardsScreenName), "9,000"));

    // A true result means that something took the back request; the screen is looked for again
    // only after a further frame.
    EXPECT_TRUE(BackHandler::GoBack());  // Escape
    Frames(1);
    EXPECT_EQ(world.Find(kLeaderboardsScreenName), nullptr);
    EXPECT_FALSE(GamePause::IsPaused());
}

TEST_F(Screens, AchievementsShowEveryThresholdLockedOrUnlocked) {
    ShowAchievementsScreen(world);  // signed out: all locked
    Frames(2);
    // Counts the labels that read exactly "Locked", one for each achievement while nobody is
    // signed in.
    int locked = 0;
    for (engine::SceneObject* o : {world.Find(kAchievementsScreenName)})
        for (engine::Text* t : o->GetComponentsInChildren<engine::Text>())
            locked += t->GetText() == "Locked";
    EXPECT_EQ(locked, 25);
    Find("Close")->Click();
    Frames(1);

    SignIn();
    // Row objects are named by state and achievement id, so a lookup by name tells the state. Full
    // progress on one id must leave its neighbour locked.
    Platform().ReportProgress(GameServicesResourceIDs::achievement_bomber_100, 100, {});
    ShowAchievementsScreen(world);
    Frames(2);
    EXPECT_NE(
        world.Find(std::string("Unlocked ") + GameServicesResourceIDs::achievement_bomber_100),
        nullptr);
    EXPECT_NE(world.Find(std::string("Locked ") + GameServicesResourceIDs::achievement_bomber_50),
              nullptr);
}

TEST_F(Screens, TheSignInScreenMakesPicksAndSignsOutProfiles) {
    // Counts the calls of the close callback, which must run once for one picked profile.
    int closed = 0;
    ShowSignInScreen(world, [&] { ++closed; });
    Frames(2);
    ASSERT_NE(Find("New Profile"), nullptr);
    Find("New Profile")->Click();
    Frames(3);
    EXPECT_EQ(closed, 1);
    ASSERT_TRUE(Platform().IsAuthenticated());
    const int64_t first = Platform().CurrentProfile()->id;

    ShowSignInScreen(world);
    Frames(2);
    Find("New Profile")->Click();  // a second profile, named apart from the first
    Frames(3);
    const auto profiles = Platform().Database().Profiles();
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_NE(profiles[0].name, profiles[1].name);
    EXPECT_NE(Platform().CurrentProfile()->id, first);

    ShowSignInScreen(world);
    Frames(2);
    // Signing out leaves the screen open: the profile list is used again below without another
    // call to show it.
    Find("Sign Out")->Click();
    Frames(2);
    EXPECT_FALSE(Platform().IsAuthenticated());
    EXPECT_EQ(Find("Sign Out"), nullptr);
    Find("Profile")->Click();  // the first listed: the oldest
    Frames(3);
    ASSERT_TRUE(Platform().IsAuthenticated());
    EXPECT_EQ(Platform().CurrentProfile()->id, first);
}

TEST_F(Screens, AListTooLongForTheScreenScrollsByKeyAndStopsAtItsEnds) {
    SignIn();
    auto& db = Platform().Database();
    for (int i = 0; i < 40; ++i) {
        std::string name = "P";
        name += std::to_string(i);
        const auto p = db.CreateProfile(name, Platform().Now());
        db.AddScore(p->id, GameServicesIDs::TOP_HIGHSCORES_ID, 1000 + i, Platform().Now());
    }
    // A score of 1 lies below the others, which run from 1000 to 1039, so the player's row comes
    // last.
    db.AddScore(Platform().CurrentProfile()->id, GameServicesIDs::TOP_HIGHSCORES_ID, 1,
                Platform().Now());
    engine::SceneObject& screen = ShowLeaderboardsScreen(world);
    Frames(2);
    auto* scroll = screen.GetComponentInChildren<gameservices::ScrollView>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->MaxOffset(), 0);
    // The player's row is last: the list opens scrolled to its end.
    EXPECT_FLOAT_EQ(scroll->Offset(), scroll->MaxOffset());
    // The result of OnMove tells whether the view used the key. False at an end lets the key go on
    // to something else.
    EXPECT_FALSE(scroll->OnMove(engine::MoveDirection::Down)) << "at the end the key moves on";
    EXPECT_TRUE(scroll->OnMove(engine::MoveDirection::Up));
    EXPECT_LT(scroll->Offset(), scroll->MaxOffset());
    // Ends only because OnMove returns false once the top is reached.
    while (scroll->OnMove(engine::MoveDirection::Up)) {
    }
    EXPECT_FLOAT_EQ(scroll->Offset(), 0);
    EXPECT_FALSE(scroll->OnMove(engine::MoveDirection::Left));
}

}  // namespace
