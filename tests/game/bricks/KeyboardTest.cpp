#include <ostream>
#include <string>

#include "BricksFixture.h"
#include "engine/ui/Button.h"
#include "game/bricks/input/KeyboardAim.h"
#include "game/shell/GamePause.h"
#include "game/shell/PausePanel.h"

namespace brickstest {
namespace {

using engine::Key;
using engine::Vec3;

class KeyboardPlay : public ::testing::Test {
protected:
    BricksScene scene{FreshFolder("keys")};
    void SetUp() override {
        GamePause::Reset();
        scene.ClearBoard();
        scene.LaunchFrom(3);
        scene.Frame();
    }
    void TearDown() override { GamePause::Reset(); }
    void Press(Key key) {
        engine::Input::KeyEvent(key, true);
        scene.Frame();
        engine::Input::KeyEvent(key, false);
        scene.Frame();
    }
    void Hold(Key key, float seconds) {
        engine::Input::KeyEvent(key, true);
        scene.Run(seconds);
        engine::Input::KeyEvent(key, false);
        scene.Frame();
    }
    engine::SceneObject* Selected() const {
        return engine::EventSystem::Current()->CurrentSelected();
    }
};

// The board holds the keyboard from the start: Left and Right turn the aim (the preview
// follows) without moving the selection; each of the fire keys sends the stream along it.
struct FireCase {
    const char* name;
    Key turn;
    Key fire;
    float side;  // sign of the aim's x
};
void PrintTo(const FireCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyboardFire : public KeyboardPlay, public ::testing::WithParamInterface<FireCase> {};

TEST_P(KeyboardFire, TurnsTheAimAndFires) {
    ASSERT_EQ(Selected(), &scene.TouchPanel());
    scene.Progress().AddBalls(1);
    Hold(GetParam().turn, 0.5f);
    EXPECT_EQ(Selected(), &scene.TouchPanel()) << "turning is not navigation";
    const Vec3 aimed = scene.Spawner().ShootDirection();
    EXPECT_GT(aimed.x * GetParam().side, 0.3f);
    EXPECT_GT(aimed.z, 0.5f);
    Press(GetParam().fire);
    ASSERT_EQ(scene.FlyingBalls().size(), 1u);
    EXPECT_LT(glm::distance(scene.FlyingBalls()[0]->Mover()->MoveDirection(), aimed), 1e-4f);
    EXPECT_TRUE(scene.UntilAllBack());
    EXPECT_EQ(scene.Progress().Round(), 2);
    // The next ball waits with the kept aim shown; the keys fire it again.
    ASSERT_EQ(Selected(), &scene.TouchPanel());
    scene.Frame();
    EXPECT_NEAR(scene.Spawner().ShootDirection().x, aimed.x, 1e-4f);
    Press(GetParam().fire);
    EXPECT_EQ(scene.FlyingBalls().size(), 1u);
    EXPECT_TRUE(scene.UntilAllBack());
    // A new game drops the aim and shows the kept one again.
    scene.Logic().OnClickRestartGame();
    scene.Frame();
    EXPECT_NEAR(scene.Spawner().ShootDirection().x, aimed.x, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardFire,
                         ::testing::Values(FireCase{"LeftSpace", Key::Left, Key::Space, -1},
                                           FireCase{"RightReturn", Key::Right, Key::Return, 1},
                                           FireCase{"PadLeftSouth", Key::PadLeft, Key::PadSouth,
                                                    -1}),
                         [](const auto& p) { return std::string(p.param.name); });

// Up leaves the board for the HUD's controls, where Return presses the focused one (the
// pause button opens the pause panel); the aim keys then move the panel's focus and fire
// nothing, and game time holds.
TEST_F(KeyboardPlay, ReturnStillPressesTheFocusedControl) {
    Press(Key::Up);
    engine::SceneObject* focused = Selected();
    ASSERT_NE(focused, nullptr);
    ASSERT_NE(focused, &scene.TouchPanel());
    EXPECT_NE(focused->GetComponent<engine::Button>(), nullptr);
    // Walk to the pause button, whichever control Up reached first.
    for (int i = 0; i < 4 && Selected()->Name() != "Pause Button"; ++i) Press(Key::Right);
    ASSERT_EQ(Selected()->Name(), "Pause Button");
    Press(Key::Return);
    ASSERT_TRUE(scene.Find<PausePanel>()->Owner().ActiveInHierarchy());
    EXPECT_TRUE(GamePause::IsPaused());
    const engine::SceneObject* resume = Selected();
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->Name(), "Resume");
    Hold(Key::Left, 0.3f);
    Press(Key::Space);
    EXPECT_TRUE(scene.FlyingBalls().empty());
    EXPECT_EQ(scene.Spawner().ShootDirection(), Vec3(0));
    // RESUME closes the panel; the board takes the keys back.
    while (Selected() && Selected()->Name() != "Resume") Press(Key::Up);
    Press(Key::Return);
    EXPECT_FALSE(GamePause::IsPaused());
    EXPECT_EQ(Selected(), &scene.TouchPanel());
    Press(Key::Space);
    EXPECT_EQ(scene.FlyingBalls().size(), 1u);
}

}  // namespace
}  // namespace brickstest
