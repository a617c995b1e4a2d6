// The +VIDEO offers of the merge game in a real window, pressed with the window system's
// own mouse events: the rewarded view covers the game, and the stock grows by three only
// when it ran to its end. Pictures are kept in "<temp>/zentak-ads/".
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/SdlTesting.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/save/SaveIds.h"
#include "game/foundation/save/SaveStorage.h"
#include "game/merge/progress/GameProgress.h"
#include "game/shell/GamePause.h"
#include "game/shell/MainMenu.h"
#include "tests/support/app/AppInWindow.h"

namespace {

class RewardedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto skip = _app.Open(1280, 720)) GTEST_SKIP() << *skip;
        std::ofstream(_app.DataFolder() / "settings.json")
            << R"({"ads_rewarded_seconds": 2, "ads_load_delay_seconds": 0.2})";
        // A player who has played before: no how-to-play steps over the board.
        SaveStorage::Configure({.folder = _app.DataFolder()});
        ASSERT_TRUE(SaveStorage::SaveJsonText(SaveIds::GameDataZentak, "{}", true));
        ASSERT_NO_FATAL_FAILURE(_app.Boot(3));
        ASSERT_TRUE(_app.RunUntil([&] { return _app.State() == GameLogic::State::MainMenu; }));
        engine::Button* merge = _app.World().FindComponent<MainMenu>()->ButtonFor(1);
        ASSERT_NE(merge, nullptr);
        Click(merge->Owner());
        ASSERT_TRUE(_app.RunUntil([&] { return _app.State() == GameLogic::State::InGame; }));
        _app.Run(2.0f);  // the ads have loaded, the HUD counts in
    }
    void TearDown() override { _app.Close(); }

    bool Shown(const char* name) const {
        engine::SceneObject* o = _app.World().Find(name);
        return o && o->ActiveInHierarchy();
    }
    void Click(engine::SceneObject& object) { _app.Click(object); }
    void Click(const char* name) {
        engine::SceneObject* o = _app.World().Find(name);
        ASSERT_NE(o, nullptr) << name;
        Click(*o);
    }
    static int Dynamite() { return GameProgress::Agent()->DynamiteCount(); }

    testsupport::AppInWindow _app;
};

TEST_F(RewardedWindow, AVideoWatchedToItsEndRaisesTheDynamiteByThree) {
    ASSERT_TRUE(Shown("Banner")) << "the banner strip is up under the game";
    _app.Rig().Picture(_app.World(), "zentak-ads", "merge-with-banner");
    const int before = Dynamite();
    ASSERT_NO_FATAL_FAILURE(Click("Dynamite Video"));
    ASSERT_TRUE(_app.RunUntil([&] { return Shown("AdRewarded"); }, 30));
    EXPECT_TRUE(GamePause::IsPaused());
    _app.Run(1.0f);
    _app.Rig().Picture(_app.World(), "zentak-ads", "rewarded-running");
    EXPECT_EQ(Dynamite(), before) << "nothing before the end";
    ASSERT_TRUE(_app.RunUntil([&] { return !Shown("AdRewarded"); }, 300));
    ASSERT_TRUE(_app.RunUntil([&] { return Dynamite() == before + 3; }, 30));
    EXPECT_FALSE(GamePause::IsPaused());
    _app.Run(0.5f);
    EXPECT_EQ(Dynamite(), before + 3);
}

TEST_F(RewardedWindow, ASkippedVideoLeavesTheDynamiteAsItWas) {
    const int before = Dynamite();
    ASSERT_NO_FATAL_FAILURE(Click("Dynamite Video"));
    ASSERT_TRUE(_app.RunUntil([&] { return Shown("AdRewarded"); }, 30));
    _app.Run(0.5f);
    ASSERT_NO_FATAL_FAILURE(Click("Skip Ad"));
    ASSERT_TRUE(_app.RunUntil([&] { return !Shown("AdRewarded"); }, 30));
    _app.Run(3.0f);  // longer than the ad would have run
    EXPECT_EQ(Dynamite(), before);
    EXPECT_FALSE(GamePause::IsPaused());
}

}  // namespace
