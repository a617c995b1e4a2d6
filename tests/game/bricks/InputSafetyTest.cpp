#include <cmath>
#include <vector>

#include "BricksFixture.h"
#include "engine/render/LineRenderer.h"
#include "game/bricks/TrajectoryRenderer.h"
#include "game/bricks/input/MouseFinger.h"

namespace brickstest {
namespace {

using BricksBreaker::Ball;
using engine::Vec2;
using engine::Vec3;

class InputSafety : public ::testing::Test {
protected:
    BricksScene scene{FreshFolder("input")};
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
    std::vector<Vec3> Directions() const {
        std::vector<Vec3> out;
        for (Ball* b : scene.FlyingBalls()) out.push_back(b->Mover()->MoveDirection());
        return out;
    }
};

// Presses, drags and releases while the balls fly change nothing: no new stream, no aim,
// no preview, and the flight goes on to a normal end of round.
TEST_F(InputSafety, InputDuringAFlightIsHarmless) {
    scene.Progress().AddBalls(2);
    scene.ShootAlong({0.6f, 0, 1});
    scene.Run(0.1f);  // the stream is still leaving
    for (int i = 0; i < 40; ++i) {
        // Over the board, above the bottom band's recall button (a control of its own).
        const Vec2 at{100.0f + 27.0f * static_cast<float>(i),
                      180.0f + 13.0f * static_cast<float>(i % 17)};
        if (i % 3 == 0) engine::Input::MouseButton(0, true, at);
        if (i % 3 == 1) engine::Input::MouseMove(at);
        if (i % 3 == 2) engine::Input::MouseButton(0, false, at);
        const size_t flying = scene.FlyingBalls().size();
        scene.Frame();
        EXPECT_EQ(PreviewPoints(), 0);
        EXPECT_GE(scene.FlyingBalls().size() + 1, flying);  // balls only ever come home
    }
    EXPECT_EQ(scene.Spawner().ShootDirection(), Vec3(0));
    ASSERT_TRUE(scene.UntilAllBack());
    EXPECT_EQ(scene.Progress().Round(), 2);
    EXPECT_EQ(scene.Progress().BallsCount(), 3);
}

// Dragging out of the window and letting go there fires a sound stream (a finite, level
// direction up the board) or none, and the game goes on.
TEST_F(InputSafety, ReleaseOutsideTheWindowIsHarmless) {
    const Vec2 outside[] = {{-200, -300}, {5000, 4000}, {-1e6f, 360}, {640, 1e7f}};
    for (const Vec2& away : outside) {
        SCOPED_TRACE(away.x);
        scene.LaunchFrom(3);
        engine::Input::MouseButton(0, true, scene.ScreenOf({3, 0, 6}));
        scene.Frame();
        engine::Input::MouseMove(away);
        scene.Frame();
        engine::Input::MouseButton(0, false, away);
        scene.Frame();
        for (const Vec3& d : Directions()) {
            EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.z));
            EXPECT_NEAR(glm::length(d), 1, 1e-4f);
            EXPECT_EQ(d.y, 0);
        }
        EXPECT_EQ(PreviewPoints(), 0);
        if (!scene.FlyingBalls().empty()) {
            UI::BricksBreaker::UIViewerGame::ReturningToFinishEvent
                .Raise();  // never wait on a long flight
            ASSERT_TRUE(scene.UntilAllBack(3));
        }
        EXPECT_NE(scene.Spawner().CurrentBall(), nullptr);
    }
}

// The scene's pointer reporter: mouse buttons first, then each touch by its index; a touch
// that begins also counts as moving; stationary and cancelled touches say nothing.
TEST_F(InputSafety, MouseFingerReportsButtonsThenTouches) {
    auto* finger = scene.Find<TouchMouseInput::MouseFinger>();
    ASSERT_NE(finger, nullptr);
    std::vector<std::string> heard;
    auto note = [&](const char* what) {
        return [&heard, what](TouchMouseInput::MouseFingerEvent e) {
            heard.push_back(what + std::to_string(e.index));
        };
    };
    auto b = finger->OnInputBegin.Subscribe(note("begin"));
    auto m = finger->OnInputMove.Subscribe(note("move"));
    auto e = finger->OnInputEnd.Subscribe(note("end"));
    engine::Input::MouseButton(1, true, {10, 10});  // right button: no touch
    engine::Input::PointerDown(4, {20, 20});
    scene.Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"begin1", "move1", "begin0", "move0"}));
    heard.clear();
    engine::Input::MouseButton(1, false, {10, 10});
    scene.Frame();  // the touch stands still
    EXPECT_EQ(heard, (std::vector<std::string>{"end1"}));
    heard.clear();
    engine::Input::PointerMove(4, {30, 30});
    scene.Frame();
    engine::Input::PointerUp(4, {30, 30});
    scene.Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"move0", "end0"}));
}

}  // namespace
}  // namespace brickstest
