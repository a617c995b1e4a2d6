#include <cmath>
#include <vector>

#include "BricksFixture.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/bricks/TrajectoryRenderer.h"

namespace brickstest {
namespace {

using BricksBreaker::Ball;
using BricksBreaker::BallsSpawner;
using engine::Vec2;
using engine::Vec3;
namespace layout = scenes::bricks;

constexpr float kStopShort =
    BricksBreaker::RaycastMover::kRadius + BricksBreaker::RaycastMover::kBackOff;
constexpr float kPreviewY = BricksBreaker::TrajectoryRenderer::kHeight;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 5e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Launcher : public ::testing::Test {
protected:
    BricksScene scene{FreshFolder("launcher")};
    void SetUp() override {
        scene.ClearBoard();
        scene.LaunchFrom(3);
    }

    BricksBreaker::TrajectoryRenderer& Preview() const {
        return *scene.Find<BricksBreaker::TrajectoryRenderer>();
    }
    engine::LineRenderer& Line() const {
        return *Preview().Owner().GetComponent<engine::LineRenderer>();
    }
    void Press(Vec3 aim) {
        engine::Input::MouseButton(0, true, scene.ScreenOf(aim));
        scene.Frame();
    }
    void Release(Vec3 aim) {
        engine::Input::MouseButton(0, false, scene.ScreenOf(aim));
        scene.Frame();
    }
};

// While aiming, the line runs from the ball (at preview height) to just short of the first
// surface, then along the mirrored path to just short of the second; the marker sits at
// its end. A release takes it all away.
TEST_F(Launcher, PreviewBouncesTwice) {
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* what;
        Vec3 direction;
        bool cube;  // a cube at (3, 0, 6)
        Vec3 first, second;
    };
    const Case cases[] = {
        {"top wall, then the wall behind the finish zone",
         {0, 0, 1},
         false,
         {3, kPreviewY, layout::kTopZ - kStopShort},
         {3, kPreviewY, layout::kBottomZ + kStopShort}},
        {"left wall, then right wall",
         {-s, 0, s},
         false,
         {layout::kLeftX + kStopShort, kPreviewY, 3 - (layout::kLeftX + kStopShort)},
         {layout::kRightX - kStopShort, kPreviewY,
          3 - (layout::kLeftX + kStopShort) + (layout::kRightX - layout::kLeftX - 2 * kStopShort)}},
        {"cube, then back",
         {0, 0, 1},
         true,
         {3, kPreviewY, 6 - layout::kItemHalfSize - kStopShort},
         {3, kPreviewY, layout::kBottomZ + kStopShort}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.ClearBoard();
        if (c.cube) scene.Place(ItemType::Cube, {3, 0, 6}, 5);
        const Vec3 aim = Vec3(3, 0, 0) + c.direction * 3.0f;
        Press(aim);
        ASSERT_EQ(Line().PositionCount(), 3);
        ExpectNear(Line().GetPosition(0), {3, kPreviewY, 0});
        ExpectNear(Line().GetPosition(1), c.first);
        ExpectNear(Line().GetPosition(2), c.second);
        engine::SceneObject* marker = Preview().BallTarget();
        ASSERT_NE(marker, nullptr);
        EXPECT_TRUE(marker->ActiveSelf());
        ExpectNear(marker->GetTransform().Position(), c.second);

        // Dragging follows the pointer.
        engine::Input::MouseMove(scene.ScreenOf(aim + Vec3(0.5f, 0, 0.5f)));
        scene.Frame();
        EXPECT_GT(glm::distance(Line().GetPosition(1), c.first), 0.05f);

        Release(aim);
        EXPECT_EQ(Line().PositionCount(), 0);
        EXPECT_FALSE(marker->ActiveSelf());
        ASSERT_TRUE(scene.UntilAllBack());
        scene.LaunchFrom(3);
    }
}

// A stream of three leaves at 0, 0.3 and 0.6 s of game time in one direction; the
// last-ball-left event comes right after the third, the all-back event once, after the
// last return.
TEST_F(Launcher, StreamLeavesPointThreeSecondsApartAndReportsOnce) {
    scene.Progress().AddBalls(2);
    int shotOff = 0, allBack = 0;
    std::vector<double> leftAt;
    double shotOffAt = -1;
    auto onShotOff = scene.Spawner().ShotOffAllBallsEvent.Subscribe([&] {
        ++shotOff;
        shotOffAt = engine::Time::Now();
    });
    auto onAllBack = BallsSpawner::AllBallsRetunedEvent.Subscribe([&] { ++allBack; });
    std::vector<Ball*> seen;
    // Looked at before each frame runs, so the clock still reads the frame that shot it.
    scene.beforeFrame = [&](engine::World&) {
        for (Ball* b : scene.Spawner().BallPool().Items())
            if (b->IsShot() && std::find(seen.begin(), seen.end(), b) == seen.end()) {
                seen.push_back(b);
                leftAt.push_back(engine::Time::Now());
            }
    };
    scene.ShootAlong({0.2f, 0, 1});
    ASSERT_TRUE(scene.UntilAllBack());
    ASSERT_EQ(leftAt.size(), 3u);
    EXPECT_NEAR(leftAt[1] - leftAt[0], 0.3, kFrameStep / 2);
    EXPECT_NEAR(leftAt[2] - leftAt[0], 0.6, kFrameStep / 2);
    EXPECT_NEAR(shotOffAt, leftAt[2], 1e-6);  // in the frame of the third shot
    EXPECT_EQ(shotOff, 1);
    EXPECT_EQ(allBack, 1);
    scene.Run(1);
    EXPECT_EQ(shotOff, 1);
    EXPECT_EQ(allBack, 1);
}

// A tap fires: its first frame aims. A point behind the launch line aims at depth 0.05, so
// the ball always leaves up the board.
TEST_F(Launcher, TapFiresAndAimNeverPointsBackwards) {
    struct Case {
        Vec3 aim;
        Vec3 direction;  // expected
    };
    const Case cases[] = {
        {{5, 0, 4}, glm::normalize(Vec3(2, 0, 4))},
        {{1, 0, -1}, glm::normalize(Vec3(-2, 0, BallsSpawner::kMinAimDepth))},
    };
    for (const Case& c : cases) {
        scene.LaunchFrom(3);
        Press(c.aim);
        const Vec3 d = scene.Spawner().ShootDirection();
        ExpectNear(d, c.direction, 2e-3f);
        Release(c.aim);
        auto balls = scene.FlyingBalls();
        ASSERT_EQ(balls.size(), 1u);
        ExpectNear(balls[0]->Mover()->MoveDirection(), c.direction, 2e-3f);
        ASSERT_TRUE(scene.UntilAllBack());
    }
}

// Releasing with nothing aimed, or while no ball waits, only clears the preview; a press
// that starts on a button is not read at all.
TEST_F(Launcher, ReleaseWithoutAimOrBallFiresNothing) {
    // The aiming surface out of reach: the press aims nowhere.
    engine::SceneObject* surface = scene.world.Find("Aim Surface");
    ASSERT_NE(surface, nullptr);
    surface->SetActive(false);
    Press({3, 0, 5});
    Release({3, 0, 5});
    EXPECT_TRUE(scene.FlyingBalls().empty());
    EXPECT_NE(scene.Spawner().CurrentBall(), nullptr);
    surface->SetActive(true);

    // Pressed on a control: the launcher does not hear the pointer.
    UI::BricksBreaker::UIViewerGame& view = *scene.Ui().ViewerGame();
    view.ShowButtonBackToFinish();
    const Vec2 onButton = view.BackToFinishButton()
                              ->Owner()
                              .GetComponent<engine::RectTransform>()
                              ->ScreenRect()
                              .Center();
    engine::Input::MouseButton(0, true, onButton);
    scene.Frame();
    EXPECT_EQ(scene.Spawner().ShootDirection(), Vec3(0));
    engine::Input::MouseButton(0, false, onButton);
    scene.Frame();
    EXPECT_TRUE(scene.FlyingBalls().empty());
    EXPECT_NE(scene.Spawner().CurrentBall(), nullptr);

    scene.ShootAlong({0, 0, 1});
    ASSERT_EQ(scene.Spawner().CurrentBall(), nullptr);
    Press({3, 0, 5});
    EXPECT_EQ(Line().PositionCount(), 0);
    Release({3, 0, 5});
    EXPECT_EQ(scene.FlyingBalls().size(), 1u);
}

// Spawning again while a ball waits sends the first one back: one ball on the launch point.
TEST_F(Launcher, OneWaitingBallAtATime) {
    scene.Spawner().SpawnBall();
    scene.Spawner().SpawnBall();
    EXPECT_EQ(scene.Spawner().BallPool().SpawnedItems().size(), 1u);
    EXPECT_NE(scene.Spawner().CurrentBall(), nullptr);
}

}  // namespace
}  // namespace brickstest
