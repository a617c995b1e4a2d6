// After a bot's run of the merge game: its score on the leaderboards screen, an unlocked
// achievement on the achievements screen, and a backup made and restored from the settings
// panel's rows over later progress, through the window's own events.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/services/LocalGameServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/save/GameDataZentak.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/gameservices/GameServicesIDs.h"
#include "game/gameservices/GameServicesScreens.h"
#include "game/merge/progress/GameProgress.h"
#include "game/scenes/merge/MergeBot.h"
#include "game/shell/GameLogic.h"
#include "game/shell/HudLayout.h"
#include "tests/support/app/AppInWindow.h"

namespace {

constexpr uint64_t kSeed = 5;
constexpr int kMergeGame = 1;  // build index
constexpr int kResumedScore = 4800;

struct Shape {
    const char* name;
    int width, height;  // window size, points
};

class GameServicesWindow : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        if (auto skip = _app.Open(GetParam().width, GetParam().height, 1700, 1000))
            GTEST_SKIP() << *skip;
        // A run resumed just short of the first high-score threshold, so a short bot run
        // passes it.
        SaveStorage::Configure({.folder = _app.DataFolder()});
        GameDataZentak resumed;
        resumed.Score = resumed.HighScore = kResumedScore;
        ASSERT_TRUE(
            SaveStorage::Save(SaveIds::GameDataZentak, resumed, SaveIds::GameDataZentakEncrypt));
        ASSERT_NO_FATAL_FAILURE(_app.Boot(kSeed));
        ASSERT_TRUE(
            _app.RunUntil([&] { return _app.State() == GameLogic::State::MainMenu; }, 2000));
    }
    void TearDown() override { _app.Close(); }

    engine::World& World() { return _app.World(); }
    engine::SceneObject* Find(const std::string& name) { return World().Find(name); }
    void Picture(const std::string& step) {
        _app.Rig().Picture(World(), "zentak-services", step + "-" + GetParam().name);
    }
    void Click(const std::string& name) {
        engine::SceneObject* o = Find(name);
        ASSERT_NE(o, nullptr) << name;
        _app.Click(*o);
        _app.Frame();
    }
    void Escape() {
        engine::sdl::testing::PushKey(engine::Key::Escape, true);
        _app.Frame();
        engine::sdl::testing::PushKey(engine::Key::Escape, false);
        _app.Frame();
        _app.Frame();
    }
    void EnterGame() {
        ASSERT_TRUE(GameLogic::Instance()->LoadGame(kMergeGame));
        ASSERT_TRUE(_app.RunUntil([&] { return _app.State() == GameLogic::State::InGame; }, 2000));
    }
    void LeaveGame() {
        GameLogic::Instance()->OnMainMenuExit();
        ASSERT_TRUE(
            _app.RunUntil([&] { return _app.State() == GameLogic::State::MainMenu; }, 2000));
    }
    // The bot plays until the high score reaches `target` (or a long time has passed).
    int PlayUntilHighScore(int target, int maxFrames = 60 * 180) {
        auto bot = scenes::MakeMergeBot(kSeed);
        for (int i = 0; i < maxFrames; ++i) {
            GameProgress* progress = GameProgress::Agent();
            if (progress && progress->HighScore() >= target) break;
            // The bot's input goes in after the frame's input is aged, as in a headless run;
            // nothing needs drawing meanwhile.
            engine::Input::NewFrame();
            bot(World());
            World().Tick(testsupport::kFrameStep);
        }
        return GameProgress::Agent() ? GameProgress::Agent()->HighScore() : 0;
    }
    // Opens the settings panel with its button and presses one of its rows (which may lie
    // below the fold of the panel's list, so the press comes from code).
    void SettingsRow(const std::string& row) {
        Click("Open Settings");
        engine::SceneObject* o = Find(row);
        ASSERT_NE(o, nullptr) << row;
        o->GetComponent<engine::Button>()->Click();
        _app.Frame();
        _app.Frame();
    }
    // A label under `root` that shows `text`.
    static engine::Text* TextUnder(engine::SceneObject& root, const std::string& text) {
        for (engine::Text* t : root.GetComponentsInChildren<engine::Text>())
            if (t->GetText() == text) return t;
        return nullptr;
    }
    // The rectangle of `o` keeps clear of the banner strip and inside the window.
    static void ExpectClearOfBanner(engine::SceneObject& o) {
        const engine::UiRect r = o.GetComponent<engine::RectTransform>()->ScreenRect();
        const float perUnit = o.GetComponent<engine::RectTransform>()->PixelsPerUnit();
        EXPECT_GE(r.y, HudLayout::kBannerHeight * perUnit - 1) << o.Name();
        EXPECT_LE(r.y + r.height, static_cast<float>(engine::Screen::Height()) + 1) << o.Name();
    }

    testsupport::AppInWindow _app;
};

TEST_P(GameServicesWindow, TheRunsScoreAndAnUnlockShowAndABackupComesBack) {
    ASSERT_TRUE(engine::LocalGameServices::Instance().IsAuthenticated())
        << "the automatic sign-in of a first start makes a profile";
    EnterGame();
    const int highScore = PlayUntilHighScore(5000);
    ASSERT_GE(highScore, 5000) << "the bot's run should pass the first high-score threshold";
    LeaveGame();

    // Leaderboards from the main menu: the player's row holds the run's high score.
    Click("Leaderboards Button");
    engine::SceneObject* board = Find(kLeaderboardsScreenName);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(
        _app.RunUntil([&] { return TextUnder(*board, engine::FormatGrouped(highScore)); }, 30));
    ASSERT_NE(Find("Row Mine"), nullptr);
    EXPECT_NE(TextUnder(*Find("Row Mine"), engine::FormatGrouped(highScore)), nullptr);
    ExpectClearOfBanner(*Find("Card"));
    Picture("leaderboards");
    Escape();
    EXPECT_EQ(Find(kLeaderboardsScreenName), nullptr) << "Escape closes the screen";

    // Achievements: the 5,000 high score shows unlocked.
    Click("Achievements Button");
    ASSERT_NE(Find(kAchievementsScreenName), nullptr);
    const std::string unlocked =
        std::string("Unlocked ") + GameServicesResourceIDs::achievement_highscore_5k;
    ASSERT_TRUE(_app.RunUntil([&] { return Find(unlocked) != nullptr; }, 30));
    EXPECT_NE(Find(std::string("Locked ") + GameServicesResourceIDs::achievement_highscore_25m),
              nullptr);
    Picture("achievements");
    Click("Close");
    EXPECT_EQ(Find(kAchievementsScreenName), nullptr);

    // Back up in the game, play on, restore: the backed-up high score is back.
    EnterGame();
    const int backedUp = GameProgress::Agent()->HighScore();
    SettingsRow("Back up progress");
    ASSERT_TRUE(_app.RunUntil([&] { return Find(kNoticeScreenName) != nullptr; }, 30));
    Picture("backed-up");
    Click("OK");
    Escape();  // the settings panel, which holds the game
    ASSERT_EQ(Find(kNoticeScreenName), nullptr);
    const int later = PlayUntilHighScore(backedUp + 1);
    ASSERT_GT(later, backedUp);
    SettingsRow("Restore");
    ASSERT_TRUE(_app.RunUntil([&] { return Find("Saved Game") != nullptr; }, 30));
    Picture("saved-games");
    Click("Saved Game");
    ASSERT_TRUE(_app.RunUntil([&] { return Find("Yes") != nullptr; }, 30));
    Picture("restore-question");
    Click("Yes");
    ASSERT_TRUE(_app.RunUntil(
        [&] {
            return _app.State() == GameLogic::State::InGame && Find(kNoticeScreenName) != nullptr;
        },
        2000));
    ASSERT_NE(GameProgress::Agent(), nullptr);
    EXPECT_EQ(GameProgress::Agent()->HighScore(), backedUp);
    Picture("restored");
}

INSTANTIATE_TEST_SUITE_P(Shapes, GameServicesWindow,
                         ::testing::Values(Shape{"phone", 390, 844}, Shape{"desktop", 1280, 720}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
