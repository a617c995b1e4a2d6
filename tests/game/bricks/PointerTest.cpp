#include <ostream>
#include <vector>

#include "BricksFixture.h"
#include "engine/render/LineRenderer.h"
#include "game/bricks/TrajectoryRenderer.h"

namespace brickstest {
namespace {

using engine::Vec2;
using engine::Vec3;

// How a pointer reaches the game: a finger of a touch screen, or the mouse (which the
// desktop also reports as finger 0, or not).
enum class Pointer { Finger, Mouse, MouseAsFinger };
struct PointerCase {
    const char* name;
    Pointer pointer;
};
void PrintTo(const PointerCase& c, std::ostream* os) {
    *os << c.name;
}

void Down(Pointer p, int finger, Vec2 at) {
    if (p == Pointer::Finger)
        engine::Input::PointerDown(finger, at);
    else
        engine::Input::MouseButton(0, true, at);
}
void Move(Pointer p, int finger, Vec2 at) {
    if (p == Pointer::Finger)
        engine::Input::PointerMove(finger, at);
    else
        engine::Input::MouseMove(at);
}
void Up(Pointer p, int finger, Vec2 at) {
    if (p == Pointer::Finger)
        engine::Input::PointerUp(finger, at);
    else
        engine::Input::MouseButton(0, false, at);
}

class PointerPlay : public ::testing::TestWithParam<PointerCase> {
protected:
    PointerPlay() { engine::Input::SetMouseAsTouch(GetParam().pointer == Pointer::MouseAsFinger); }
    ~PointerPlay() override { engine::Input::SetMouseAsTouch(true); }

    BricksScene scene{FreshFolder("pointer")};
    void SetUp() override {
        scene.ClearBoard();
        scene.LaunchFrom(3);
    }
    int PreviewPoints() const {
        return scene.Find<BricksBreaker::TrajectoryRenderer>()
            ->Owner()
            .GetComponent<engine::LineRenderer>()
            ->PositionCount();
    }
    Vec3 Towards(Vec3 aim) const {
        return glm::normalize(aim - scene.Spawner().CurrentBall()->GetTransform().Position());
    }
    Pointer P() const { return GetParam().pointer; }
};

// A press, a drag across the board and a release: the aim follows the drag, the preview
// shows while held, and the release fires the stream where the pointer last was.
TEST_P(PointerPlay, DragAimsAndReleaseFires) {
    scene.Progress().AddBalls(1);
    const Vec3 first{6, 0, 8}, last{1, 0, 9};
    Down(P(), 3, scene.ScreenOf(first));
    scene.Frame();
    EXPECT_LT(glm::distance(scene.Spawner().ShootDirection(), Towards(first)), 1e-3f);
    EXPECT_EQ(PreviewPoints(), 3);
    const Vec3 expected = Towards(last);
    for (int i = 1; i <= 5; ++i) {
        Move(P(), 3, scene.ScreenOf(glm::mix(first, last, static_cast<float>(i) / 5)));
        scene.Frame();
    }
    EXPECT_LT(glm::distance(scene.Spawner().ShootDirection(), expected), 1e-3f);
    Up(P(), 3, scene.ScreenOf(last));
    scene.Frame();
    EXPECT_EQ(PreviewPoints(), 0);
    ASSERT_EQ(scene.FlyingBalls().size(), 1u);
    EXPECT_LT(glm::distance(scene.FlyingBalls()[0]->Mover()->MoveDirection(), expected), 1e-3f);
    scene.Run(0.4f);
    EXPECT_EQ(scene.FlyingBalls().size(), 2u) << "the whole stream leaves";
    EXPECT_TRUE(scene.UntilAllBack());
    EXPECT_EQ(scene.Progress().Round(), 2);
}

// While the first pointer aims, other fingers pressing, dragging and lifting over the
// board change nothing; the first pointer's release fires where it aimed.
TEST_P(PointerPlay, OtherFingersChangeNothing) {
    const Vec3 aim{5, 0, 6};
    Down(P(), 1, scene.ScreenOf(aim));
    scene.Frame();
    const Vec3 aimed = scene.Spawner().ShootDirection();
    ASSERT_NE(aimed, Vec3(0));
    engine::Input::PointerDown(7, scene.ScreenOf({0, 0, 8}));
    scene.Frame();
    engine::Input::PointerMove(7, scene.ScreenOf({1, 0, 2}));
    engine::Input::PointerDown(8, scene.ScreenOf({7, 0, 12}));
    scene.Frame();
    engine::Input::PointerUp(7, scene.ScreenOf({1, 0, 2}));
    engine::Input::PointerUp(8, scene.ScreenOf({7, 0, 12}));
    scene.Frame();
    EXPECT_EQ(scene.Spawner().ShootDirection(), aimed);
    EXPECT_TRUE(scene.FlyingBalls().empty());
    EXPECT_EQ(PreviewPoints(), 3);
    Up(P(), 1, scene.ScreenOf(aim));
    scene.Frame();
    ASSERT_EQ(scene.FlyingBalls().size(), 1u);
    EXPECT_LT(glm::distance(scene.FlyingBalls()[0]->Mover()->MoveDirection(), aimed), 1e-5f);
    EXPECT_TRUE(scene.UntilAllBack());
}

INSTANTIATE_TEST_SUITE_P(Pointers, PointerPlay,
                         ::testing::Values(PointerCase{"Finger", Pointer::Finger},
                                           PointerCase{"Mouse", Pointer::Mouse},
                                           PointerCase{"MouseAsFinger", Pointer::MouseAsFinger}),
                         [](const auto& p) { return std::string(p.param.name); });

class TouchPlay : public ::testing::Test {
protected:
    TouchPlay() { engine::Input::SetMouseAsTouch(false); }
    ~TouchPlay() override { engine::Input::SetMouseAsTouch(true); }
    BricksScene scene{FreshFolder("touch")};
    void SetUp() override {
        scene.ClearBoard();
        scene.LaunchFrom(3);
    }
};

// A finger that is already down takes the aim: the mouse pressed meanwhile is ignored,
// and a cancelled touch drops the aim without firing.
TEST_F(TouchPlay, FirstFingerOwnsTheAimUntilItEnds) {
    const Vec3 aim{6, 0, 7};
    engine::Input::PointerDown(4, scene.ScreenOf(aim));
    scene.Frame();
    const Vec3 aimed = scene.Spawner().ShootDirection();
    ASSERT_NE(aimed, Vec3(0));
    engine::Input::MouseButton(0, true, scene.ScreenOf({0, 0, 4}));
    scene.Frame();
    engine::Input::MouseButton(0, false, scene.ScreenOf({0, 0, 4}));
    scene.Frame();
    EXPECT_EQ(scene.Spawner().ShootDirection(), aimed);
    EXPECT_TRUE(scene.FlyingBalls().empty());

    engine::Input::PointerCancel(4);
    scene.Frame();
    EXPECT_TRUE(scene.FlyingBalls().empty()) << "a cancelled touch fires nothing";
    EXPECT_EQ(scene.Spawner().ShootDirection(), Vec3(0));
    ASSERT_NE(scene.Spawner().CurrentBall(), nullptr);

    // The next finger aims afresh.
    engine::Input::PointerDown(5, scene.ScreenOf({1, 0, 7}));
    scene.Frame();
    engine::Input::PointerUp(5, scene.ScreenOf({1, 0, 7}));
    scene.Frame();
    ASSERT_EQ(scene.FlyingBalls().size(), 1u);
    EXPECT_LT(scene.FlyingBalls()[0]->Mover()->MoveDirection().x, 0);
}

}  // namespace
}  // namespace brickstest
